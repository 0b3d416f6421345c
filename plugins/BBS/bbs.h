#pragma once
// The plug-in's one public class: `main` shows the board in the style chosen in BBSStyle.ini.

#include "platform/pluginhost.h"

namespace BBS {

class BBS : public platform::plugins::PluginObject {
public:
    void main() override;
};

} // namespace BBS
