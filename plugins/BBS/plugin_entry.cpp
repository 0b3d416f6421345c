// The classes this library offers to the plug-in host.
#include "bbs.h"

OMBRIX_PLUGIN_CLASSES({"Project1.BBS", [] { return static_cast<platform::plugins::PluginObject*>(new BBS::BBS); }})
