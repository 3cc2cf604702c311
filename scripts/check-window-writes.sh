#!/usr/bin/env bash
# Writes live in widget-free stores, not in windows: no source file of a
# widget class holds an insert, update or delete statement.
#
# A widget class is a class deriving, directly or through other classes of
# the source tree, from a Qt widget class; its files are the .cpp files that
# define its members (Class::member at the start of a line). Prints those
# that write and exits 1; exits 0 when none does.
# Usage: check-window-writes.sh [source root]; SHOW_FILES=1 also lists the
# files checked.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

sources() {
  find . \( -name .git -o -name 'build*' -o -name tests \) -prune -o \
         \( -name '*.h' -o -name '*.cpp' \) -type f -print
}

# "Derived Base" for every "class Derived [final] : public Base" (first base).
pairs=$(sources | xargs grep -hoE 'class +[A-Za-z_][A-Za-z_0-9]* *(final *)?: *(public|protected|private)? *[A-Za-z_:][A-Za-z_:0-9]*' \
          | sed -E 's/class +([A-Za-z_0-9]+) *(final *)?: *(public|protected|private)? *([A-Za-z_:0-9]+)/\1 \4/' \
          | sort -u || true)

# Qt's widget classes are QWidget and the classes named after a widget kind.
widgets=$(awk '$2 ~ /^Q(Widget|Dialog|MainWindow|Frame|Label|LineEdit|TextEdit|PlainTextEdit|ComboBox|AbstractButton|PushButton|CheckBox|RadioButton|ToolButton|AbstractScrollArea|ScrollArea|AbstractItemView|TableView|TableWidget|TreeView|TreeWidget|ListView|ListWidget|MdiArea|MdiSubWindow|GroupBox|TabWidget|StackedWidget|Splitter|SpinBox|DoubleSpinBox|AbstractSpinBox|DateEdit|TimeEdit|DateTimeEdit|ProgressBar|StatusBar|MenuBar|ToolBar|Menu|PrintPreviewWidget|GraphicsView|Calendar(Widget)?|Slider|AbstractSlider|ScrollBar|DockWidget|Wizard|WizardPage|MessageBox|InputDialog|FileDialog|ProgressDialog)$/ {print $1}' <<<"$pairs" | sort -u)
# Classes of the tree deriving from those, until no new one is found.
while :; do
  more=$( (awk 'NR == FNR {w[$1] = 1; next} ($2 in w) {print $1}' <(printf '%s\n' $widgets) <(printf '%s\n' "$pairs");
           printf '%s\n' $widgets) | sort -u)
  [ "$more" = "$widgets" ] && break
  widgets=$more
done

# Member definitions start a line: "Type Class::member(" or "Class::Class(".
names=$(printf '%s\n' $widgets | paste -sd'|')
files=$(sources | grep '\.cpp$' | xargs grep -lE "^([A-Za-z_][^(]*[ *&])?($names)::~?[A-Za-z_][A-Za-z_0-9]*\(" \
          | sort -u || true)
[ -n "${SHOW_FILES:-}" ] && printf "%s\n" $files
writers=$(for f in $files; do
            grep -liE '"(insert into|update |delete from)' "$f" || true
          done)
if [ -n "$writers" ]; then
  echo "These windows write to the database; move the writes into a store:" >&2
  printf '  %s\n' $writers >&2
  exit 1
fi
echo "No window writes to the database ($(wc -w <<<"$files") window source files checked)."
