// MainWindowForm: the main window's controls, built, laid out and styled on the window. It runs
// no command and calls nothing back; the window wires it to its commands.
#pragma once

#include <QPixmap>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace tessary {

class WordTableModel;

class MainWindowForm {
public:
    // Builds every control on `win`, which owns them; the window takes its size and place.
    explicit MainWindowForm(QWidget* win);

    // The option switches, which a person may use only while a list is open.
    void set_switches_enabled(bool enabled) const;

    static constexpr int win_width = 750;
    static constexpr int win_height = 800;

    QMenuBar* menu_bar = nullptr;  // empty: the window fills it with its actions
    QPushButton* browse_button = nullptr;
    QLineEdit* browse_path = nullptr;
    QLineEdit* search_box = nullptr;
    QCheckBox* match_case_button = nullptr;
    QCheckBox* match_word_button = nullptr;
    QTableView* tree = nullptr;
    WordTableModel* model = nullptr;
    QPushButton* insert_button = nullptr;
    QPushButton* remove_button = nullptr;
    QPushButton* edit_button = nullptr;
    QLabel* unique_word_count_label = nullptr;
    QLabel* word_count_label = nullptr;
    QRadioButton* all_filter_button = nullptr;
    QRadioButton* alpha_filter_button = nullptr;
    QRadioButton* non_alpha_filter_button = nullptr;
    QCheckBox* ignore_case_button = nullptr;
    QCheckBox* remove_duplicates_button = nullptr;
    QCheckBox* remove_non_alpha_button = nullptr;
    QPushButton* save_changes_button = nullptr;
    QPushButton* refresh_button = nullptr;
    std::vector<QPushButton*> inspect_buttons;  // in the order of inspect_tool_kinds()
    QPixmap img;                                // the browse button's icon; null when missing

private:
    void build_window(QWidget* win);
    QWidget* build_left_panel();
    QWidget* build_browse_row();
    QWidget* build_search_row();
    QWidget* build_table();
    QWidget* build_button_row();
    QWidget* build_right_panel();
    QWidget* build_totals();
    QWidget* build_filter_box();
    QWidget* build_alter_box();
    QWidget* build_bottom_buttons();
    QWidget* build_inspect_box();
    void load_icon();
};

}  // namespace tessary
