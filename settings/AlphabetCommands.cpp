// "Save Alphabeth" and "Open Alphabeth File".

#include "editor/U_Main.h"

void TfomrMain::SaveAlphabettoFile1Click(QObject*)
{
    if (!SaveTextFile.Execute())
        return;
}

void TfomrMain::Open1Click(QObject*)
{
    if (!OpenTextFile.Execute())
        return;
}
