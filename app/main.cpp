// Program entry.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvanta");
    QMainWindow w;
    w.setWindowTitle("Korvanta V1.2.7");
    w.show();
    return app.exec();
}
