// The Statistics window's charts: the length histogram as bars, and the rank-frequency curve
// on log-log axes. Each keeps the series it shows, for the window's tests and its saved images.
#pragma once

#include <QChartView>
#include <vector>

#include "engine/inspect/list_statistics.h"

class QAreaSeries;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace tessary {

// Distinct words per length, or their occurrences, as bars over a value axis of the lengths:
// any number of lengths fits, the axis labelling every length, or every second, fifth, tenth
// and so on, as far apart as its widest label needs. The counts are on a linear axis or a
// logarithmic one.
class LengthChart : public QChartView {
    Q_OBJECT

public:
    explicit LengthChart(QWidget* parent = nullptr);

    void show_lengths(const std::vector<LengthBin>& bins);
    void show_occurrences(bool occurrences);
    void show_log_scale(bool log_scale);
    bool showing_occurrences() const noexcept { return occurrences_; }
    bool showing_log_scale() const noexcept { return log_scale_; }

    // Each length shown and its bar's value, in increasing length.
    QList<int> lengths() const;
    QList<double> values() const;
    // The lengths between two labels of the lengths axis.
    double label_interval() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void space_labels();
    void show_tooltip(const QPointF& point, bool hovered);

    std::vector<LengthBin> bins_;
    bool occurrences_ = false;
    bool log_scale_ = false;
    QLineSeries* tops_;    // the bars' outline
    QLineSeries* bottom_;  // their base
    QAreaSeries* bars_;
    QValueAxis* lengths_axis_;
    QValueAxis* values_axis_;
    QLogValueAxis* log_axis_;
};

// Each distinct word's count against its rank by count, both axes logarithmic.
class RankChart : public QChartView {
    Q_OBJECT

public:
    explicit RankChart(QWidget* parent = nullptr);

    void show_points(const std::vector<RankPoint>& points);
    QLineSeries* series() const noexcept { return series_; }

private:
    QLineSeries* series_;
    QLogValueAxis* ranks_axis_;
    QLogValueAxis* counts_axis_;
};

}  // namespace tessary
