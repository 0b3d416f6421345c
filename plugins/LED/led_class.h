#pragma once
// The plug-in's public class, created by the main program as "Project1.LedClass".

#include "platform/pluginhost.h"

namespace Glimora {

class LedClass : public platform::plugins::PluginObject {
public:
    // Shows the window "台風LED" modeless and returns at once.
    void main() override;
};

} // namespace Glimora
