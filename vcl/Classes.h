#pragma once
// The base types of event handling.

#include <QObject>

#include <functional>

// Every sender of an event is a Qt object; the program never looks inside it.
using TObject = QObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
