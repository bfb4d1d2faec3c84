#pragma once

#include <QGuiApplication>
#include <QStringList>

#include <memory>

namespace quillory {

class AppState;

// The application entry: reads the command line, builds the one AppState
// with the real credential store, preferences and biometric check, and shows
// the root screen. It owns everything it builds for the life of the process.
class QuilloryApp {
public:
    QuilloryApp(int &argc, char **argv);
    ~QuilloryApp();

    int run();

private:
    struct Parts;
    std::unique_ptr<QGuiApplication> m_app;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quillory
