#pragma once
// Colours, fonts and button glyphs.

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <functional>

// A colour: either a fixed RGB value (stored as 0x00BBGGRR) or a system colour
// (high bit set), which follows the desktop's colour scheme when painted.
enum TColor : std::uint32_t {
    clBlack = 0x000000,
    clRed = 0x0000FF,
    clYellow = 0x00FFFF,
    clWindowText = 0x80000008,
    clBtnFace = 0x8000000F,
    clBtnHighlight = 0x80000014,
};

// The colour as painted now: system colours are looked up in the given palette.
// clBtnHighlight stays a light colour in every scheme (see Graphics.cpp).
QColor ColorToQColor(TColor color, const QPalette& palette);

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A font description. A negative Height is the height of the characters in pixels
// (the only form the program uses).
class TFont {
public:
    QString Name() const { return FName; }
    void SetName(const QString& name);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    bool Bold() const { return FBold; }
    void SetBold(bool bold);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    void Assign(const TFont& source);
    QFont ToQFont() const;

    // Called after every change.
    std::function<void()> OnChange;

private:
    void Changed();

    QString FName = QStringLiteral("MS Sans Serif");
    int FHeight = -11;
    bool FBold = false;
    TColor FColor = clWindowText;
};

// A button glyph from a bitmap holding numGlyphs square images side by side:
// the first for the normal state, the second (if any) for the disabled state.
// The colour of each image's bottom-left pixel is transparent. The icon also holds the
// images enlarged 2, 3 and 4 times pixel by pixel, for screens that scale by those factors.
QIcon LoadGlyph(const QString& path, int numGlyphs);

// An icon: the picture at path and, when the resources hold them, the same icon drawn at
// other sizes, in the folder beside it named path + "-sizes" (":/MAINICON-sizes/16.png").
QIcon LoadWindowIcon(const QString& path);
