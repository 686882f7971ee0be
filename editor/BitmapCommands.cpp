// "Save Preview To Bitmap" and "Load Data from BMP file".

#include "editor/U_Main.h"

void TfomrMain::SaveToBitMapClick(QObject*)
{
    if (!SavePreview.Execute())
        return;
}

void TfomrMain::LoadDatafromBMPfile1Click(QObject*)
{
    if (!OPDImage.Execute())
        return;
}
