// The classes this library offers to the plug-in host.
#include "pronta.h"

OMBRIX_PLUGIN_CLASSES({"Project1.Pronta", []() -> platform::plugins::PluginObject* { return new Previnta::Pronta; }})
