#pragma once
// What the tray menu asks of the entrance window. The entrance fills this in; until it does,
// EntrancePlaceholder stands in and the four entrance items of the tray menu do nothing.

class QWidget;

namespace common {
class Inet;
}

namespace Ombrix {

class EntranceHooks {
public:
    virtual ~EntranceHooks() = default;
    virtual bool isLoaded() const = 0;
    // The entrance window as it is now; nullptr while it is not loaded.
    virtual QWidget* window() const = 0;
    // Loads the entrance when needed (its staged start-up fills and closes epp) and shows it.
    // The window, or nullptr when there is none.
    virtual QWidget* show() = 0;
    // Shows the entrance splash epp before a load.
    virtual void showEpp() = 0;
    // Makes page `page` of the entrance's pages visible and hides every other.
    virtual void showOnlyPage(int page) = 0;
    // Refills the typhoon choice from the typhoon list.
    virtual void reloadTyphoonList() = 0;
    // The entrance's transfer control; using it loads the entrance, hidden, when it is not
    // loaded. nullptr when there is no entrance.
    virtual common::Inet* Inet1() { return nullptr; }
};

class EntrancePlaceholder : public EntranceHooks {
public:
    bool isLoaded() const override { return false; }
    QWidget* window() const override { return nullptr; }
    QWidget* show() override { return nullptr; }
    void showEpp() override {}
    void showOnlyPage(int) override {}
    void reloadTyphoonList() override {}
};

} // namespace Ombrix
