#pragma once
// The picture box that shows the East Asia map unscaled (6915 x 6045 twips) and keeps what is
// drawn on it: drawing goes into the picture itself, so it survives repaints and is part of the
// saved bitmap. Positions and radii are twips; a drawing call that cannot be placed (a value
// that is not finite or lies far outside any screen) draws nothing and answers false.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace eastasia {

class MapPicture : public QWidget {
    Q_OBJECT
public:
    explicit MapPicture(QWidget* parent = nullptr);

    // Removes every drawing; the map stays.
    void Cls();
    // A one-pixel circle; radius 0 is a single dot.
    bool circle(double x, double y, double radius, const QColor& colour);
    bool line(double x1, double y1, double x2, double y2, const QColor& colour);
    // Text in the picture's font and colour with its top left corner at the point.
    bool print(double x, double y, const QString& text);

    // The map with everything drawn on it.
    const QImage& image() const { return image_; }
    // As a Windows bitmap; false when the file could not be written.
    bool saveBitmap(const QString& path) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage map_;
    QImage image_;
};

} // namespace eastasia
