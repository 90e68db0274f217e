// StatisticsWindow: its layout, the work that computes the figures (on a worker when the
// table is large), the copy of the figures and "Save Image".
#include "ui/tools/statistics/statistics_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <iostream>
#include <memory>
#include <string_view>

#include "engine/file/atomic_write.h"
#include "engine/support/memory_budget.h"
#include "ui/shared/table_views.h"
#include "ui/tools/statistics/statistics_charts.h"
#include "ui/tools/statistics/statistics_figures.h"
#include "ui/tools/tool_host.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"

namespace tessary {
namespace {

// Shows the figures and charts of the table on display, saves a chart as an image and copies
// figures as text. A table refresh hands the computation to ToolWork, whose finish step passes one
// result to the figures model and both charts, or shows a refusal when memory runs short. Hiding
// the window cancels that work. Saving goes its own way: the chart on the current tab is drawn
// into memory as PNG or SVG, and only a complete image is written to the file.
bool write_png(QWidget& view, QIODevice& file) {
    const QImage image = view.grab().toImage();
    // A view without a size grabs as a null image, which is reported as a failure.
    return !image.isNull() && image.save(&file, "PNG");
}

bool write_svg(QWidget& view, QIODevice& file) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(view.size());
    // The view box equals the size, so one unit of the drawing is one pixel of the widget.
    svg.setViewBox(QRect(QPoint(0, 0), view.size()));
    svg.setTitle(QStringLiteral("Statistics"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    view.render(&painter);
    // Ending the painter completes the SVG document, so it must happen before the caller reads the
    // device.
    return painter.end();
}

// The stored list's counted words while no alteration is on, else null: the figures of a table
// that shows all of them are read from them in first-occurrence order (see shown_statistics).
std::shared_ptr<const CountedWords> unaltered_stored(const ToolHost& host) {
    // An alteration can change the words shown, and the stored counts would then not describe
    // them.
    if (!host.alter_options().none()) return nullptr;
    return host.table_cache().stored_counted();
}

}  // namespace

StatisticsWindow::StatisticsWindow(ToolHost& host)
    : InspectTool(host, QStringLiteral("Statistics")), work_(new ToolWork(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(build_figures(), 0);
    layout->addWidget(build_charts(), 1);
    connect(work_, &ToolWork::busy_changed, this, [this](bool busy) {
        // The label is shared with show_refusal(), which puts its own message in it, so the text
        // is set again each time.
        status_->setText(QStringLiteral("Updating…"));
        status_->setVisible(busy);
    });
    install_default_questions();
    resize(1100, 620);
}

QWidget* StatisticsWindow::build_figures() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(QStringLiteral("Updating…"), box);
    status_->setObjectName(QStringLiteral("statistics_status"));
    status_->hide();
    model_ = new StatisticsFiguresModel(this);
    figures_view_ = new QTableView(box);
    figures_view_->setObjectName(QStringLiteral("statistics_figures"));
    set_up_row_view(figures_view_, model_, QAbstractItemView::ExtendedSelection);
    figures_view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    figures_view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    figures_view_->setMinimumWidth(340);
    auto* copy = new QShortcut(QKeySequence::Copy, figures_view_);
    // The shortcut acts only while the figures view or a child of it has the focus, leaving Copy
    // to other widgets elsewhere.
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this] { copy_selected_figures(); });
    layout->addWidget(status_);
    layout->addWidget(figures_view_);
    return box;
}

QWidget* StatisticsWindow::build_charts() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(box);

    auto* lengths = new QWidget(tabs_);
    auto* lengths_layout = new QVBoxLayout(lengths);
    auto* switch_row = new QHBoxLayout;
    distinct_button_ = new QRadioButton(QStringLiteral("Distinct words"), lengths);
    occurrences_button_ = new QRadioButton(QStringLiteral("Occurrences"), lengths);
    // Matches the chart's initial state, so no signal is needed to bring the two into step.
    distinct_button_->setChecked(true);
    log_scale_button_ = new QCheckBox(QStringLiteral("Log scale"), lengths);
    log_scale_button_->setObjectName(QStringLiteral("log_scale_button"));
    log_scale_button_->setToolTip(
        QStringLiteral("Counts on a logarithmic axis, so that small bars stay visible"));
    switch_row->addWidget(distinct_button_);
    switch_row->addWidget(occurrences_button_);
    switch_row->addSpacing(16);
    switch_row->addWidget(log_scale_button_);
    switch_row->addStretch(1);
    length_chart_ = new LengthChart(lengths);
    lengths_layout->addLayout(switch_row);
    lengths_layout->addWidget(length_chart_, 1);
    // Radio buttons with the same parent exclude each other, so this one toggles on either choice:
    // true for occurrences, false when "Distinct words" is picked.
    connect(occurrences_button_, &QRadioButton::toggled, length_chart_,
            &LengthChart::show_occurrences);
    connect(log_scale_button_, &QCheckBox::toggled, length_chart_, &LengthChart::show_log_scale);

    rank_chart_ = new RankChart(tabs_);
    // save_image() takes tab 0 to be the length chart, so the order of the two tabs matters.
    tabs_->addTab(lengths, QStringLiteral("Lengths"));
    tabs_->addTab(rank_chart_, QStringLiteral("Rank–frequency"));

    auto* button_row = new QHBoxLayout;
    save_button_ = new QPushButton(QStringLiteral("Save Image"), box);
    save_button_->setObjectName(QStringLiteral("save_image_button"));
    connect(save_button_, &QPushButton::clicked, this, [this] { save_shown_chart(); });
    button_row->addStretch(1);
    button_row->addWidget(save_button_);
    layout->addWidget(tabs_, 1);
    layout->addLayout(button_row);
    return box;
}

// Sets the two callables through which save_shown_chart() asks for a path and reports a failure;
// it opens no dialog itself.
void StatisticsWindow::install_default_questions() {
    ask_image_path = [this] {
        QString filter;
        QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Save Image"), QStringLiteral("statistics.png"),
            QStringLiteral("PNG image (*.png);;SVG image (*.svg)"), &filter);
        // The suffix decides the format in save_image(), so a bare name gets the one of the chosen
        // filter: "chart" with the SVG filter becomes "chart.svg". A name that has a suffix is
        // kept, whatever the filter.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += filter.startsWith(QStringLiteral("SVG")) ? ".svg" : ".png";
        return path;
    };
    show_save_error = [this](const QString& path) {
        QMessageBox::warning(this, QStringLiteral("Save Image"),
                             QStringLiteral("The image could not be written to %1.").arg(path));
    };
}

// Takes the shown table and starts the computation. The result arrives later through
// show_statistics() or show_refusal(). With no table the row count is 0 and the figures are those
// of an empty ListStatistics.
void StatisticsWindow::table_refreshed() {
    std::shared_ptr<const WordTable> table = host().shown_table();
    std::shared_ptr<const CountedWords> stored = unaltered_stored(host());
    // Read before the call, because the lambda's captures move `table` away.
    const std::size_t rows = table ? table->row_count() : 0;
    // The work holds the table and the counted words only while it runs: words held by a tool
    // make the next edit copy them rather than edit them in place.
    work_->run(rows,
               [this, table = std::move(table),
                stored = std::move(stored)](const std::atomic<bool>&) mutable -> ToolWork::Finish {
                   std::shared_ptr<ListStatistics> statistics;
                   try {
                       statistics = std::make_shared<ListStatistics>(
                           table ? shown_statistics(*table, stored.get()) : ListStatistics{});
                   } catch (const NotEnoughMemory& error) {
                       // The refusal is returned as the finish step rather than shown here, since
                       // this code may run on a worker and widgets belong to the GUI thread. The
                       // text is copied because the exception ends with this block.
                       return [this, message = QString::fromStdString(error.what())] {
                           show_refusal(message);
                       };
                   }
                   // Both are let go as soon as the figures exist; the points below need only the
                   // statistics.
                   table.reset();
                   stored.reset();
                   // Also computed within the work, which leaves the finish step nothing but
                   // handing over results.
                   auto points = std::make_shared<std::vector<RankPoint>>(
                       rank_frequency_points(statistics->count_runs, kRankPoints));
                   // The finish runs only while the window's work lives, and the work is its child.
                   return ToolWork::Finish([this, statistics, points] {
                       show_statistics(std::move(*statistics), std::move(*points));
                   });
               });
}

// Feeds the list and both charts from one result, so that they describe the same table. An empty
// result is valid and clears them.
void StatisticsWindow::show_statistics(ListStatistics statistics, std::vector<RankPoint> points) {
    statistics_ = std::move(statistics);
    rank_points_ = std::move(points);
    model_->set_statistics(statistics_);
    length_chart_->show_lengths(statistics_.lengths);
    rank_chart_->show_points(rank_points_);
    status_->hide();  // the figures replace "Updating…" or a refusal
}

void StatisticsWindow::show_refusal(const QString& message) {
    show_statistics({}, {});  // the figures shown were those of an older table
    // Must follow show_statistics(), which hides this label.
    status_->setText(message);
    status_->show();
}

void StatisticsWindow::hideEvent(QHideEvent* event) {
    InspectTool::hideEvent(event);
    work_->cancel();  // a closed window computes nothing
}

// Saves the chart of the current tab at its present size on screen. Returns false when drawing or
// writing fails, and leaves telling the user to the caller.
bool StatisticsWindow::save_image(const QString& path) const {
    QWidget* view = tabs_->currentIndex() == 0 ? static_cast<QWidget*>(length_chart_)
                                               : static_cast<QWidget*>(rank_chart_);
    // Drawn in memory, then written as every save is: the file is the old one or the new one.
    QBuffer image;
    image.open(QIODevice::WriteOnly);
    // Case is ignored, so "Chart.SVG" is written as SVG too.
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    // A failed drawing returns here, before the file at `path` is touched.
    if (!(svg ? write_svg(*view, image) : write_png(*view, image))) return false;
    // Refers to the buffer's own array, so `image` has to live until the write is done.
    const QByteArray& bytes = image.data();
    try {
        // encodeName() turns the path into the bytes the file system expects. Any outcome other
        // than Saved counts as a failure.
        return write_bytes_atomically(QFile::encodeName(path).toStdString(),
                                      std::string_view(bytes.constData(), bytes.size())) ==
               SaveOutcome::Saved;
    } catch (const WriteError& error) {
        // The reason goes to the error stream, as the caller learns only that the save failed.
        std::cerr << "Save Image: " << error.what() << '\n';
        return false;
    }
}

void StatisticsWindow::save_shown_chart() {
    const QString path = ask_image_path();
    // An empty path means the dialog was cancelled, which is no error.
    if (path.isEmpty()) return;
    if (!save_image(path)) show_save_error(path);
}

void StatisticsWindow::copy_selected_figures() const {
    QList<int> rows;
    // Yields each fully selected row once; rows_as_text() puts them in the list's order.
    for (const QModelIndex& index : figures_view_->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected the clipboard keeps its content.
    if (rows.isEmpty()) return;
    QApplication::clipboard()->setText(model_->rows_as_text(rows));
}

// Returns the base type, so a caller can open the tool without knowing this class.
InspectTool* make_statistics_window(ToolHost& host) {
    return new StatisticsWindow(host);
}

}  // namespace tessary
