// The window's "Convert" command.

#include "editor/U_Main.h"

void TfomrMain::Convert1Click(QObject*)
{
}
