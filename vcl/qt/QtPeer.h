#pragma once
// The Qt backend's side of the layer, for the backend itself and for window tests:
// conversions of texts, colours and fonts, and the events behind a widget of ours.

#include "../Graphics.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

class QWidget;

// The events a widget of ours reports to (its front object's), or null when it is none of
// ours or its front object has gone.
TControlEvents* EventsOf(const QWidget* widget);

inline QString ToQString(const String& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline String FromQString(const QString& text)
{
    return text.toStdString();
}

// The colour as painted now: system colours are looked up in the given palette
// (ColorToRGB keeps clBtnHighlight light in every scheme).
QColor ColorToQColor(TColor color, const QPalette& palette);

QFont ToQFont(const TFontData& font);

// Where the program's resource of that name lives in Qt's resource system.
QString ResourcePath(const String& name);

// The icon of a button glyph (the front's ready images): normal and, if there is one,
// disabled, transparent where their masks say. Screens that scale get the images enlarged
// pixel by pixel (see PixelArtIcon).
QIcon GlyphIcon(const TGlyph& glyph);

// The program's icon resource name and, when the resources hold them, the same icon drawn
// at other sizes (see vcl_add_icon); each picture is decoded only when asked for.
QIcon LoadWindowIcon(const String& name);
