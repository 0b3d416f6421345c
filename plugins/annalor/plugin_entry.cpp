// The classes this library offers to the plug-in host.
#include "annalorcls.h"

OMBRIX_PLUGIN_CLASSES({"Project1.Annalorcls",
                       []() -> platform::plugins::PluginObject* { return new Annalor::Annalorcls; }})
