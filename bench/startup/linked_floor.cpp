// A program that links the Qt libraries vellomar-convert links and only prints a line: what loading
// those libraries costs a process before its main() runs. bench_cli runs it as the floor of the
// converter's answers that start no GUI.

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc > 99) // never: keeps the Gui library a real dependency
        return QImage(1, 1, QImage::Format_RGB32).width();
    std::puts(qPrintable(QString::fromLocal8Bit(argv[0])));
    return 0;
}
