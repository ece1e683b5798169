// Calbirex: tells whether a whole number is prime.
#include "MainSpF.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    Application->SetTitle("Calbirex");
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
