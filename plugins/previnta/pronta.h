#pragma once
// The plug-in's public class, created by the main program as "Project1.Pronta".

#include "platform/pluginhost.h"

namespace Previnta {

class Pronta : public platform::plugins::PluginObject {
public:
    // Shows the window "台風進路予想図作成" modeless and returns at once.
    void main() override;
};

} // namespace Previnta
