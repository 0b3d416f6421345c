#pragma once
// Where an enlarged picture goes: a new or the current translucent window, or the plain window.

#include <QImage>

namespace Ombrix {

enum class Viewer {
    NewShw,            // one more translucent window
    CurrentShw,        // the current translucent window, loaded again when it was closed
    Plain,             // the one plain window Form2
    PlainPictureFirst, // Form2 given the picture before it is shown
};

// Shows the chosen window, then gives it the picture (PlainPictureFirst: the other way round).
void ShowPictureInViewer(Viewer viewer, const QImage& picture);

// The viewer of a caller that chooses by "半透明表示": `translucent` for checked.
inline Viewer viewerFor(bool translucent, Viewer translucentKind = Viewer::NewShw) {
    return translucent ? translucentKind : Viewer::Plain;
}

} // namespace Ombrix
