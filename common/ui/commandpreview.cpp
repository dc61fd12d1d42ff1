#include "common/ui/commandpreview.h"

#include "common/shellquote.h"
#include "engine/encoder.h"

QStringList commandLines(const TFFEncoder& encoder) {
    QStringList lines;
    for (int i = 0; i < encoder.taskCount(); ++i)
        lines << shellCommandLine(TFFEncoder::ffmpegPath(), encoder.taskArguments(i));
    return lines;
}

QStringList previewCommands(const std::function<bool(TFFEncoder&)>& build) {
    TFFEncoder scratch;
    if (!build || !build(scratch))
        return {};
    return commandLines(scratch);
}
