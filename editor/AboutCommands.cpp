// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The Help menu: "About Vellomar" and "About Qt".

#include "editor/U_Main.h"
#include "platform/CommandLine.h"

#include <QApplication>
#include <QMessageBox>

void TfomrMain::AboutVellomar1Click(QObject*)
{
    // Shown over the window without waiting for it, so the window goes on while it is open.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Vellomar"), platform::aboutText(),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setIconPixmap(windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfomrMain::AboutQt1Click(QObject*)
{
    QMessageBox::aboutQt(this);
}
