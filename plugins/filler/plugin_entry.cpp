// The classes this library offers to the plug-in host.
#include "flr.h"

OMBRIX_PLUGIN_CLASSES({"Project1.flr", []() -> platform::plugins::PluginObject* { return new filler::flr; }})
