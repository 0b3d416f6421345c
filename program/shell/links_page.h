#pragma once
// The entrance's links page (page 3): two typhoon sites, opened in the user's browser.

#include "program/pagebase/entrance_page.h"

namespace Ombrix {

class ActiveLabel;

class LinksPage : public EntrancePage {
public:
    explicit LinksPage(QWidget* parent = nullptr);

    ActiveLabel* Label37 = nullptr; // "米軍台風情報"
    ActiveLabel* Label34 = nullptr; // "IMOC 台風情報"
};

} // namespace Ombrix
