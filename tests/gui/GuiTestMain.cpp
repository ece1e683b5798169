// Runs the window tests inside one real application object, on Qt's offscreen platform
// unless another platform is asked for.
#include "Forms.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

QtMessageHandler standardHandler = nullptr;

// The offscreen platform says, on every window shown, what it cannot do; that is no news.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        standardHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    standardHandler = qInstallMessageHandler(QuietHandler);
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("Calbirex");
    return RUN_ALL_TESTS();
}
