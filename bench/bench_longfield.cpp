// SPDX-License-Identifier: GPL-3.0-or-later
// A group whose one item holds a question of 8 Mi characters (16 MiB in the file, far under the
// size limit): opening it into a shown main window until it is painted, moving along the list,
// and showing it in the drill window and the deletion window. None of these may cost more as
// the field grows.
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "storage/GroupFile.h"
#include "ui/EditCommands.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/Form6.h"
#include "ui/GroupReadReport.h"

#include "BenchSeams.h"
#include "MemoryPolicy.h"
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using namespace tavrik;

constexpr qsizetype LongFieldChars = qsizetype(8) * 1024 * 1024;

QString longText() {
    const QString unit = u"漢字熟語問題解答意味読方書順部首画数音訓送仮名あいうえおかきくけこ"_s;
    QString text;
    text.reserve(LongFieldChars);
    while (text.size() < LongFieldChars)
        text += unit;
    text.truncate(LongFieldChars);
    return text;
}

// The long item first, then a short one, as a group file on disk.
struct LongGroupFile {
    QTemporaryDir dir;
    QString path = dir.filePath(u"long.txt"_s);

    LongGroupFile() {
        ItemTable table;
        table.append(Item::withEmptyRecord(longText(), u"答え"_s, u"備考"_s, u"0"_s));
        table.append(Item::withEmptyRecord(u"二問目"_s, u"二番"_s, {}, u"0"_s));
        if (writeGroupFile(table, path).status != GroupWriteStatus::Written)
            qFatal("the long group could not be written");
    }
};

// Starts the peak resident size afresh, so that VmHWM then tells the peak of what follows.
void resetPeakResident() {
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Editor : bench::MainWindowBench {
    Editor() : MainWindowBench(std::make_unique<SeededRandomSource>(1)) { skipConfirmations(); }

    void open(const QString& path) {
        reportGroupRead(window.context(), path, openGroupFile(document.items(), path), false);
    }
    void paint() {
        QCoreApplication::processEvents();
        window.repaint();
    }
};

// A shown main window holding the long group.
struct ShownEditor : Editor {
    LongGroupFile file;
    ShownEditor() {
        open(file.path);
        window.show();
        paint();
    }
};

// From reading the file to the shown window's first painting, the long item selected: what a
// start with this group as its start-up file does.
void BM_LongField_OpenAndShow(benchmark::State& state) {
    LongGroupFile file;
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 before = residentKiB("VmRSS:");
        resetPeakResident();
        state.ResumeTiming();
        Editor editor;
        editor.open(file.path);
        editor.window.show();
        editor.paint();
        state.PauseTiming();
        if (editor.document.items().at(0).question.size() != LongFieldChars)
            state.SkipWithError("the question was not read whole");
        state.counters["peak growth MB"] = double(residentKiB("VmHWM:") - before) / 1024.0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LongField_OpenAndShow)->Unit(benchmark::kMillisecond);

// Down and up through the list, each key with its item view refresh and painting.
void BM_LongField_ListKeys(benchmark::State& state) {
    ShownEditor editor;
    QListView* list = editor.window.list();
    for (auto _ : state) {
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &press);
            editor.paint();
        }
    }
    if (editor.window.selectedRow() != 0)
        state.SkipWithError("the keys did not come back to the long item");
}
BENCHMARK(BM_LongField_ListKeys)->Unit(benchmark::kMillisecond);

// Applying the long item's fields as they stand, with the list's repainting.
void BM_LongField_Apply(benchmark::State& state) {
    ShownEditor editor;
    for (auto _ : state) {
        applyEdit(editor.window.context());
        editor.paint();
    }
    if (editor.document.items().at(0).question.size() != LongFieldChars)
        state.SkipWithError("the question was not kept whole");
}
BENCHMARK(BM_LongField_Apply)->Unit(benchmark::kMillisecond);

// From the drill's start to its first question painted, the long question first.
void BM_LongField_DrillFirstQuestion(benchmark::State& state) {
    ShownEditor editor;
    Options o = editor.options.values();
    o.sorlm = state.range(0) != 0;
    editor.options.setValues(o);
    for (auto _ : state) {
        editor.window.startDrill();
        QCoreApplication::processEvents();
        if (Form2* drill = editor.window.drillWindow())
            drill->repaint();
        state.PauseTiming();
        if (Form2* drill = editor.window.drillWindow()) {
            drill->findChild<QPushButton*>(u"Command7"_s)->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        } else {
            state.SkipWithError("no drill started");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LongField_DrillFirstQuestion)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sorlm")
    ->Unit(benchmark::kMillisecond);

// The deletion window listing the long question, from its filling to its painting.
void BM_LongField_DeletionWindow(benchmark::State& state) {
    ShownEditor editor;
    for (auto _ : state) {
        Form6 dialog(editor.window.context());
        dialog.candidates().fillFrom(editor.document.items());
        dialog.show();
        QCoreApplication::processEvents();
        dialog.repaint();
    }
}
BENCHMARK(BM_LongField_DeletionWindow)->Unit(benchmark::kMillisecond);

} // namespace
