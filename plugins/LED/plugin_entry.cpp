// The classes this library offers to the plug-in host.
#include "led_class.h"

OMBRIX_PLUGIN_CLASSES({"Project1.LedClass", []() -> platform::plugins::PluginObject* { return new Glimora::LedClass; }})
