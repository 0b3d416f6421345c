#pragma once
// The plug-in's single instances of its windows. Each loads its window on first use (running
// its start-up once) and shows it; while it is open, the same window is shown again.

namespace BBS {

class Ticklume;
class Form1;
class Setting;

Ticklume* showTicklume();
Form1* showClassicBoard();
Setting* showSetting();

} // namespace BBS
