#pragma once
// The LED strength page: a typhoon's figures as an HTML page in the style of a sign board,
// pressure and wind drawn as dot-matrix digits made of text characters.

#include <QString>
#include <optional>

namespace Glimora {

// The numbers of a radius text: each run from an ASCII digit up to the next "k" (either case),
// at most four of them; the text's last character is never looked at.
struct RadiusNumbers {
    int count = 0;
    // Rounded half to even; 0 without numbers.
    qint32 average = 0;
};
// nullopt when the sum leaves the 32-bit range.
std::optional<RadiusNumbers> radiusNumbers(const QString& text);

// A box's text as a signed 16-bit number: decimals round half to even; nullopt for empty,
// non-numeric or out-of-range text.
std::optional<qint16> toInteger16(const QString& text);

// The page text; nullopt when a radius text's numbers overflow.
std::optional<QString> BuildLedPage(qint16 number, qint16 day, qint16 hour, qint16 pressure, qint16 wind,
                                    const QString& stormRadiusText, const QString& galeRadiusText);

} // namespace Glimora
