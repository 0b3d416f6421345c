// The classes this library offers to the plug-in host.
#include "modrake.h"

OMBRIX_PLUGIN_CLASSES({"Project1.Modrake", []() -> platform::plugins::PluginObject* { return new Modrake::Modrake; }})
