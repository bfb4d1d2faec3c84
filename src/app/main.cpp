/*
 * Process entry: builds the application and returns the exit status of run().
 */
#include "QuilloryApp.h"

int main(int argc, char **argv) {
    quillory::QuilloryApp app(argc, argv);
    return app.run();
}
