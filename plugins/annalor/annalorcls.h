#pragma once
// The plug-in's public class, created by the main program as "Project1.Annalorcls".

#include "platform/pluginhost.h"

namespace Annalor {

class Annalorcls : public platform::plugins::PluginObject {
public:
    // Shows the window "Annalor" modeless and returns at once.
    void main() override;
};

} // namespace Annalor
