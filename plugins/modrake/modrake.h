#pragma once
// The plug-in's public class, created by the main program as "Project1.Modrake".

#include "platform/pluginhost.h"

namespace Modrake {

class Modrake : public platform::plugins::PluginObject {
public:
    // Shows the window "Modrake Analyzer" modeless and returns at once.
    void main() override;
};

} // namespace Modrake
