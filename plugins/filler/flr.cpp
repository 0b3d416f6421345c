/*
 * Keeps one Form1 behind a function-local common::LoadOnce that creates it and runs Form_Load;
 * main shows it.
 */
#include "flr.h"

#include "form1.h"

#include "common/load_once.h"

namespace filler {
namespace {

common::LoadOnce<Form1>& form1() {
    static common::LoadOnce<Form1> once([] { return new Form1; }, [](Form1& window) { window.Form_Load(); });
    return once;
}

} // namespace

void flr::main() {
    form1().load()->show();
}

Form1* loadedForm1() {
    return form1().loaded();
}

} // namespace filler
