// LengthChart and RankChart: Qt Charts views whose series are replaced on each update, the
// length axis's labels spaced to the plot's width.
#include "ui/tools/statistics/statistics_charts.h"

#include <QAreaSeries>
#include <QCursor>
#include <QFontMetrics>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace tessary {
namespace {

// Draws word lengths as bars and word counts against ranks as a curve, in Qt Charts views.
// LengthChart keeps the bins and its two switches; a change to any of them leads to rebuild(),
// which replaces the outline points, sets the axis ranges and ends by spacing the labels. Spacing
// depends on pixels, so it is also redone when the plot area or the widget changes size. RankChart
// holds its points only in its series: show_points() replaces them and fits both log axes to them.
QChart* new_chart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);  // a refresh redraws at once
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// A log axis from a little below `low` to a little above `high`, both at least 1.
void set_log_range(QLogValueAxis* axis, double low, double high) {
    // Zero has no place on a log axis, so `low` is raised to at least 1 and `high` to at least
    // `low`, which keeps the range from being empty or reversed. Bounds 1 and 10 give an axis from
    // 0.8 to 12.5.
    low = std::max(1.0, low);
    high = std::max(low, high);
    axis->setRange(low / 1.25, high * 1.25);
}

}  // namespace

// Members are initialised in the order the header declares them, so tops_ and bottom_ must stay
// declared before bars_, which is built from them. An area series does not own its two lines; the
// view does, as their parent.
LengthChart::LengthChart(QWidget* parent)
    // Made with its chart: a chart set later would leave the view's default chart unowned.
    : QChartView(new_chart(QStringLiteral("Words by length")), parent),
      tops_(new QLineSeries(this)),
      bottom_(new QLineSeries(this)),
      bars_(new QAreaSeries(tops_, bottom_)),
      lengths_axis_(new QValueAxis),
      values_axis_(new QValueAxis),
      log_axis_(new QLogValueAxis) {
    QChart* chart = this->chart();
    chart->addSeries(bars_);
    lengths_axis_->setTitleText(QStringLiteral("Length (code points)"));
    lengths_axis_->setLabelFormat(QStringLiteral("%.0f"));
    // Dynamic ticks stand at the anchor plus multiples of the interval. With the anchor at 0 an
    // interval of 5 labels 5, 10, 15, although the range itself starts at a half.
    lengths_axis_->setTickType(QValueAxis::TicksDynamic);
    lengths_axis_->setTickAnchor(0);
    lengths_axis_->setMinorTickCount(0);
    values_axis_->setLabelFormat(QStringLiteral("%.0f"));
    log_axis_->setBase(10);
    log_axis_->setLabelFormat(QStringLiteral("%g"));
    log_axis_->setMinorTickCount(-1);
    chart->addAxis(lengths_axis_, Qt::AlignBottom);
    chart->addAxis(values_axis_, Qt::AlignLeft);
    chart->addAxis(log_axis_, Qt::AlignLeft);
    // Both count axes stay in the chart, but the bars are attached to one at a time. Hiding this
    // one matches the initial log_scale_ of false.
    log_axis_->hide();
    // An axis can be attached to a series only once both belong to the same chart, hence after
    // addSeries and addAxis.
    bars_->attachAxis(lengths_axis_);
    bars_->attachAxis(values_axis_);
    bars_->setColor(QColor(0x20, 0x9f, 0xdf));
    bars_->setBorderColor(QColor(0x20, 0x9f, 0xdf).darker(130));
    connect(bars_, &QAreaSeries::hovered, this,
            [this](const QPointF& point, bool hovered) { show_tooltip(point, hovered); });
    // The plot's width decides how far apart the labels must be.
    connect(chart, &QChart::plotAreaChanged, this, [this] { space_labels(); });
    setRenderHint(QPainter::Antialiasing);
    rebuild();
}

// The bins must come in increasing length: rebuild() takes the first and last as the extremes and
// show_tooltip() searches them by halving. They are kept because the switches and the tooltip read
// them again.
void LengthChart::show_lengths(const std::vector<LengthBin>& bins) {
    bins_ = bins;
    rebuild();
}

void LengthChart::show_occurrences(bool occurrences) {
    if (occurrences == occurrences_) return;
    occurrences_ = occurrences;
    rebuild();
}

void LengthChart::show_log_scale(bool log_scale) {
    if (log_scale == log_scale_) return;
    log_scale_ = log_scale;
    QAbstractAxis* from = log_scale ? static_cast<QAbstractAxis*>(values_axis_) : log_axis_;
    QAbstractAxis* to = log_scale ? static_cast<QAbstractAxis*>(log_axis_) : values_axis_;
    bars_->detachAxis(from);
    from->hide();
    bars_->attachAxis(to);
    to->show();
    // The bins are the same, but the foot of the bars moves between 0 and 0.8, so the outline has
    // to be made again.
    rebuild();
}

QList<int> LengthChart::lengths() const {
    QList<int> lengths;
    for (const LengthBin& bin : bins_) lengths << static_cast<int>(bin.length);
    return lengths;
}

// Follows the order of bins_, so that in rebuild() the height at i belongs to the bin at i.
QList<double> LengthChart::values() const {
    QList<double> values;
    for (const LengthBin& bin : bins_)
        values << static_cast<double>(occurrences_ ? bin.occurrences : bin.distinct);
    return values;
}

double LengthChart::label_interval() const {
    return lengths_axis_->tickInterval();
}

void LengthChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    space_labels();
}

void LengthChart::rebuild() {
    const QString what =
        occurrences_ ? QStringLiteral("Occurrences") : QStringLiteral("Distinct words");
    const QList<double> heights = values();
    const double highest =
        heights.isEmpty() ? 1 : *std::max_element(heights.begin(), heights.end());
    // On the log scale the bars stand on the axis' bottom, below the smallest count of 1.
    const double base = log_scale_ ? 1 / 1.25 : 0;
    QList<QPointF> tops;
    tops.reserve(static_cast<qsizetype>(bins_.size()) * 4);
    constexpr double kHalfBar = 0.4;
    for (qsizetype i = 0; i < heights.size(); ++i) {
        const double at = static_cast<double>(bins_[static_cast<std::size_t>(i)].length);
        // Four points draw one bar: up its left side, across, and down its right. Length 8 with
        // 120 words gives (7.6, 0), (7.6, 120), (8.4, 120), (8.4, 0); the line then runs along the
        // base to 8.6, where length 9 would start.
        tops << QPointF(at - kHalfBar, base) << QPointF(at - kHalfBar, heights[i])
             << QPointF(at + kHalfBar, heights[i]) << QPointF(at + kHalfBar, base);
    }
    const double first = bins_.empty() ? 1 : static_cast<double>(bins_.front().length);
    const double last = bins_.empty() ? 1 : static_cast<double>(bins_.back().length);
    tops_->replace(tops);
    bottom_->replace({QPointF(first - 0.5, base), QPointF(last + 0.5, base)});
    // Half a length on either side leaves room for the 0.4 by which the outer bars reach past
    // their lengths.
    lengths_axis_->setRange(first - 0.5, last + 0.5);
    values_axis_->setTitleText(what);
    log_axis_->setTitleText(what);
    values_axis_->setRange(0, highest * 1.05);
    values_axis_->applyNiceNumbers();
    // The low bound of 1 puts the axis' bottom at 1 / 1.25 = 0.8, the value of `base` on this
    // scale. The two must change together, or the bars would no longer stand on the axis.
    set_log_range(log_axis_, 1, highest);
    // Comes after setRange, because the spacing is worked out from the axis' minimum and maximum.
    space_labels();
}

void LengthChart::space_labels() {
    // A label needs the width of the longest length's digits and some room on either side.
    const QFontMetrics metrics(lengths_axis_->labelsFont());
    const double last = bins_.empty() ? 1 : static_cast<double>(bins_.back().length);
    const double label_width =
        metrics.horizontalAdvance(QString::number(static_cast<qulonglong>(last))) +
        3 * metrics.averageCharWidth();
    // A plot with no width yet counts as one pixel wide, which avoids a division by zero.
    const double width = std::max(1.0, chart()->plotArea().width());
    const double lengths_per_pixel = (lengths_axis_->max() - lengths_axis_->min()) / width;
    // The label's width in lengths: 64 lengths over 640 pixels are 0.1 per pixel, so a label of 35
    // pixels needs 3.5 lengths and the interval becomes 5.
    const double needed = label_width * lengths_per_pixel;
    // The smallest of 1, 2, 5, 10, 20, 50, ... that leaves each label its room.
    double interval = 1;
    // A need of 12 tries 1, 2, 5, 10 and stops at 20. A need of 1 or less skips the loop, so the
    // interval is never below one length.
    for (double decade = 1; interval < needed; decade *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            interval = step * decade;
            if (interval >= needed) break;
        }
    }
    // Setting the interval can lay the chart out again, and a changed plot area leads back here;
    // an unchanged interval is therefore left alone.
    if (lengths_axis_->tickInterval() != interval) lengths_axis_->setTickInterval(interval);
}

void LengthChart::show_tooltip(const QPointF& point, bool hovered) {
    // Rounding maps the whole bar, 7.6 to 8.4, to length 8. Negative positions become 0 first,
    // since they cannot be converted to an unsigned number.
    const auto length = static_cast<std::uint64_t>(std::max(0.0, std::round(point.x())));
    const auto bin =
        std::lower_bound(bins_.begin(), bins_.end(), length,
                         [](const LengthBin& b, std::uint64_t l) { return b.length < l; });
    // The search finds the first bin that is not shorter, which may be another length: with bins 4
    // and 9, a pointer at 6.2 finds 9, and the tooltip is hidden.
    if (!hovered || bin == bins_.end() || bin->length != length) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("Length %1: %2 distinct words, %3 occurrences")
                           .arg(bin->length)
                           .arg(bin->distinct)
                           .arg(bin->occurrences),
                       this);
}

RankChart::RankChart(QWidget* parent)
    : QChartView(new_chart(QStringLiteral("Count by rank")), parent),
      series_(new QLineSeries),
      ranks_axis_(new QLogValueAxis),
      counts_axis_(new QLogValueAxis) {
    QChart* chart = this->chart();
    chart->addSeries(series_);
    ranks_axis_->setTitleText(QStringLiteral("Rank by count"));
    counts_axis_->setTitleText(QStringLiteral("Count"));
    for (QLogValueAxis* axis : {ranks_axis_, counts_axis_}) {
        axis->setBase(10);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setMinorTickCount(-1);  // the minor ticks of each decade
    }
    chart->addAxis(ranks_axis_, Qt::AlignBottom);
    chart->addAxis(counts_axis_, Qt::AlignLeft);
    series_->attachAxis(ranks_axis_);
    series_->attachAxis(counts_axis_);
    setRenderHint(QPainter::Antialiasing);
    show_points({});
}

// Expects the points in increasing rank, as the axis ranges are read from the first and last of
// them.
void RankChart::show_points(const std::vector<RankPoint>& points) {
    QList<QPointF> xy;
    xy.reserve(static_cast<qsizetype>(points.size()));
    for (const RankPoint& p : points)
        xy.append(QPointF(static_cast<double>(p.rank), static_cast<double>(p.count)));
    series_->replace(xy);
    // Without points both axes still get a valid range, 0.8 to 12.5.
    if (points.empty()) {
        set_log_range(ranks_axis_, 1, 10);
        set_log_range(counts_axis_, 1, 10);
        return;
    }
    // Counts fall with the rank: the first point has the highest, the last the lowest.
    set_log_range(ranks_axis_, 1, static_cast<double>(points.back().rank));
    // Counts falling from 5000 to 3 give an axis from 2.4 to 6250.
    set_log_range(counts_axis_, static_cast<double>(points.back().count),
                  static_cast<double>(points.front().count));
}

}  // namespace tessary
