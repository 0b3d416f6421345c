/*
 * Sends a picture to the viewer chosen by the caller. NewShw and CurrentShw go to a translucent
 * window, Plain and PlainPictureFirst go to Form2's Picture1. Only PlainPictureFirst hands over
 * the picture before the window is shown.
 */
#include "viewer.h"

#include "form2.h"
#include "shw.h"

namespace Ombrix {

void ShowPictureInViewer(Viewer viewer, const QImage& picture) {
    switch (viewer) {
    case Viewer::NewShw:
    case Viewer::CurrentShw: {
        Shw* window = viewer == Viewer::NewShw ? NewShw() : CurrentShw();
        window->show();
        window->setPicture(picture);
        break;
    }
    case Viewer::Plain: {
        Form2* window = form2();
        window->show();
        window->Picture1->setPicture(picture);
        break;
    }
    case Viewer::PlainPictureFirst: {
        Form2* window = form2();
        window->Picture1->setPicture(picture);
        window->show();
        break;
    }
    }
}

} // namespace Ombrix
