// Runs the window tests inside one real application object, on Qt's offscreen platform
// unless another platform is asked for.
#include "Forms.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Calbirex"));
    return RUN_ALL_TESTS();
}
