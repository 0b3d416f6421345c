#pragma once
// The plug-in's public class, created by the main program as "Project1.streamcls".

#include "platform/pluginhost.h"

namespace stream {

class streamcls : public platform::plugins::PluginObject {
public:
    // Shows the window "stream" modeless and returns at once.
    void main() override;
};

} // namespace stream
