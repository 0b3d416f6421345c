// The classes this library offers to the plug-in host.
#include "presaro.h"

OMBRIX_PLUGIN_CLASSES({"Project1.Presaro", []() -> platform::plugins::PluginObject* { return new Presaro::Presaro; }})
