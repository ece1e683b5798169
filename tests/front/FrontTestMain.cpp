// Runs the front's tests on the in-memory backend (vcl/memory/): each test gets an application
// object of its own (the first window it creates with CreateForm is its main window) and the
// desktop as it is at the start.
#include "Forms.h"
#include "memory/MemoryBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplicationPerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        Desktop().Reset();
        char name[] = "front_tests";
        char* argv[] = {name, nullptr};
        FApplication = std::make_unique<TApplication>(1, argv);
        Application->Initialize();
        Application->SetTitle("Calbirex");
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        FApplication.reset();
        Desktop().Reset();
    }

private:
    std::unique_ptr<TApplication> FApplication;
};

} // namespace

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationPerTest);
    return RUN_ALL_TESTS();
}
