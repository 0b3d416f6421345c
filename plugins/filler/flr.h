#pragma once
// The plug-in's one public class: `main` shows the filler screen.

#include "platform/pluginhost.h"

namespace filler {

class Form1;

class flr : public platform::plugins::PluginObject {
public:
    void main() override;
};

// The open screen, or nullptr.
Form1* loadedForm1();

} // namespace filler
