#pragma once
// Icons whose pictures are made or read only when something asks for them: the program's
// start pays for none it does not show.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// A picture in one of the formats Qt decodes itself ("bmp", "png"), without asking Qt's
// image plugins: told the format and not to guess, Qt loads none of them.
QImage ReadPicture(const QString& path, const char* format);

// A glyph of pixel art (`disabled` may be null; then the style greys `normal`). At its own
// size it is shown as it is; a screen that scales gets it enlarged pixel by pixel by the
// front's whole factor (PixelArtFactor: 2 at 200 % and 250 %, 1 at 150 %), centred in the size
// asked for. An enlargement is made the first time a screen at that scale asks for it.
QIcon PixelArtIcon(const QImage& normal, const QImage& disabled);

// An icon drawn at several sizes, one PNG picture for each: only their sizes are read here,
// a picture is decoded each time its size is asked for (the window system asks for all of
// them once for each window, and holds them itself).
QIcon IconFromPictures(const QStringList& paths);
