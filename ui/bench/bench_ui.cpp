// The desktop program's tree and info pane at scale, on the offscreen
// platform:
// - expanding "Documents" of a 100,000-note database in the real tree view,
//   against the headless expansion of the same node in the same run (the
//   view's rows, measuring and painting are what the difference costs);
// - painting one screen of a 1,000,000-row tree and of a 100,000-line info
//   pane (a frame must stay under 16 ms);
// - the peak memory of the process once the 100,000 notes are expanded in
//   the view (counter "peak_MiB" of the tree-view benchmark).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "app/document.h"
#include "corvel/corvel.h"
#include "corvel/writer.h"
#include "nodes/headless.h"
#include "nodes/settings.h"
#include "ui/info_pane_view.h"
#include "ui/qt_host.h"
#include "ui/tree_view.h"
#include "ui/tree_window.h"

namespace delvane::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kNotes = 100000;

// A database of kNotes documents with a few summary items each.
fs::path BenchClientSettings() {
    static const fs::path settings = [] {
        const fs::path dir = fs::temp_directory_path() / "delvane-bench-ui";
        fs::create_directories(dir / "data");
        std::ofstream(dir / "client.ini") << "[Corvel]\nDirectory=data\n";
        const fs::path store = dir / "data" / "notes.vdb";
        if (!fs::exists(store)) {
            std::unique_ptr<corvel::StoreWriter> writer;
            corvel::StoreWriter::Create(store.string(), {}, true, &writer);
            for (int i = 0; i < kNotes; ++i) {
                corvel::NoteSpec note;
                note.items = {{"Subject", corvel::kItemSummary, corvel::MakeTextValue("Note " + std::to_string(i))},
                              {"Count", corvel::kItemSummary, corvel::MakeNumberValue(i)}};
                writer->AddNote(note);
            }
            writer->Commit();
        }
        return dir / "client.ini";
    }();
    return settings;
}

Application& BenchApplication() {
    static Application app = [] {
        ApplicationOptions options;
        options.settingsPath = (fs::temp_directory_path() / "delvane-bench-ui" / "dlvn.ini").string();
        options.clientSettings = BenchClientSettings().string();
        options.readOnlySettings = true;
        return Application(options);
    }();
    static const bool started = [] {
        std::string error;
        return app.Start(&error);
    }();
    (void)started;
    return app;
}

// "Documents (N)" below the database node, which is expanded first.
CTreeListNode& DocumentsOf(Tree& tree) {
    CTreeListNode& database = *tree.Root().GetFirstChild();
    tree.ExpandNode(database);
    for (CTreeListNode* child = database.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->LabelStartsWith("Documents")) return *child;
    std::abort();
}

double PeakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void BM_ExpandDocumentsHeadless(benchmark::State& state) {
    CDelvaneDoc document(BenchApplication(), std::make_unique<HeadlessTree>());
    document.SetRecordsRecentPlaces(false);
    document.OpenPath("notes.vdb");
    CTreeListNode& documents = DocumentsOf(document.GetTree());
    for (auto _ : state) {
        document.GetTree().ExpandNode(documents);
        state.PauseTiming();
        benchmark::DoNotOptimize(documents.GetChildCount());
        documents.Collapse();
        state.ResumeTiming();
    }
    state.counters["notes"] = kNotes;
}

void BM_ExpandDocumentsTreeView(benchmark::State& state) {
    const std::string path = "notes.vdb";
    TreeWindow window(BenchApplication(), &path);
    window.Document().SetRecordsRecentPlaces(false);
    window.resize(1000, 800);
    window.show();
    CTreeListNode& documents = DocumentsOf(window.List());
    window.List().SelectNode(documents);
    for (auto _ : state) {
        window.List().Expand(documents);
        window.Tree().viewport()->repaint();  // the frame that shows the new rows
        state.PauseTiming();
        benchmark::DoNotOptimize(window.List().RowCount());
        state.counters["rows"] = window.List().RowCount();
        state.counters["peak_MiB"] = PeakMiB();
        window.List().Collapse(documents);
        state.ResumeTiming();
    }
}

// A node with a fixed label, for the million-row tree.
class RowNode : public CTypedNode {
public:
    explicit RowNode(std::string label) : CTypedNode(kNodeDocument) {
        SetLabel(label);
        SetIcon(NodeIcon{113, 130, 1, 0});
    }
    bool IsExpandable() const override { return true; }
};

void BM_PaintTreeScreen(benchmark::State& state) {
    QtFontMetrics font(QApplication::font());
    TreeList list(font);
    {
        // 1,000 top-level nodes of 999 children each: a million rows.
        TreeList::Batch batch(list, nullptr);
        for (int top = 0; top < 1000; ++top) {
            CTreeListNode& parent = list.Root().AddChild(std::make_unique<RowNode>("Group " + std::to_string(top)));
            for (int child = 0; child < 999; ++child)
                parent.AddChild(std::make_unique<RowNode>("Note number " + std::to_string(top * 1000 + child)));
        }
    }
    TreeListWidget widget(list, font, nullptr);
    widget.resize(400, 800);
    list.SetTopRow(list.RowCount() / 2);
    list.SelectNode(*list.NodeAt(list.RowCount() / 2 + 3));
    QImage frame(widget.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        widget.viewport()->render(&painter);
    }
    state.counters["rows"] = list.RowCount();
}

// Describes itself as one field per line.
class ManyFieldsNode : public CDocNode {
public:
    explicit ManyFieldsNode(int fields) : fields_(fields) {}
    void Describe(CInfoWriter& writer) override {
        for (int i = 0; i < fields_; ++i) {
            writer.BeginField("field-number");
            writer.WriteUnsigned(static_cast<std::uint32_t>(i));
            writer.Comment("line %d", i);
            writer.EndField();
        }
    }

private:
    int fields_;
};

void BM_PaintInfoPaneScreen(benchmark::State& state) {
    InfoPaneView view(ReadInfoFont(MapSettings()), nullptr);
    view.resize(800, 800);
    ManyFieldsNode node(100000);
    CInfoOptions options;
    view.Rebuild(&node, options);
    view.verticalScrollBar()->setValue(view.Pane().Height() / 2);
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        view.viewport()->render(&painter);
    }
    state.counters["lines"] = static_cast<double>(view.Pane().Lines().size());
}

BENCHMARK(BM_ExpandDocumentsHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExpandDocumentsTreeView)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintTreeScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintInfoPaneScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace delvane::ui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    delvane::ui::QtHost host;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
