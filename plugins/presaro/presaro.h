#pragma once
// The plug-in's public class, created by the main program as "Project1.Presaro".

#include "platform/pluginhost.h"

namespace Presaro {

class Presaro : public platform::plugins::PluginObject {
public:
    // Shows the window "台風自動検出" modeless and returns at once.
    void main() override;
};

} // namespace Presaro
