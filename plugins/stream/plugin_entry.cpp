// The classes this library offers to the plug-in host.
#include "streamcls.h"

OMBRIX_PLUGIN_CLASSES({"Project1.streamcls",
                       []() -> platform::plugins::PluginObject* { return new stream::streamcls; }})
