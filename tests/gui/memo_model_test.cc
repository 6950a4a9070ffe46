// The listing pane's model on its own, no widget: shown-text offsets across
// the offset index's blocks, the pieces a screen reader reads by, caret moves
// and selections, each line's kind.
#include <QTest>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gui/pane/memo_model.h"

namespace tamberlo {

namespace {

const std::string kClef = "\xF0\x9D\x84\x9E";  // U+1D11E: two UTF-16 units
const QString kClefShown = QString::fromUcs4(U"\U0001D11E");

// A line as stored and as shown.
struct Sample {
  std::string bytes;
  QString shown;
};

// Every kind of line the pane has to count right.
const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"track01", QStringLiteral("track01")},
      {"\xD0\x9C\xD1\x83\xD0\xB7", QStringLiteral("Муз")},       // two bytes, one unit each
      {"a" + kClef + "b", "a" + kClefShown + "b"},               // four bytes, two units
      {"\n\r", QString()},                                       // the separator shows nothing
      {"a\tb\x01", QStringLiteral("ab")},                        // hidden C0 controls
      {"x\xC2\x85y", QStringLiteral("xy")},                      // a hidden C1 control
      {"\xFF" "ab\xC0", QStringLiteral("\uFFFDab\uFFFD")},       // invalid bytes
      {"", QString()},
      {kClef + kClef, kClefShown + kClefShown},
  };
  return samples;
}

// n lines cycling through the samples, and the text they show joined with "\n".
QString Fill(MemoModel& model, std::size_t from, std::size_t n) {
  QString shown;
  for (std::size_t i = from; i < from + n; ++i) {
    const Sample& sample = Samples()[i % Samples().size()];
    model.Add(sample.bytes);
    shown += sample.shown + QLatin1Char('\n');
  }
  return shown;
}

void AddLines(MemoModel& model, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) model.Add(line);
}

QString Pos(MemoPos pos) { return QStringLiteral("%1:%2").arg(pos.line).arg(pos.column); }

}  // namespace

class MemoModelTest : public QObject {
  Q_OBJECT
 private slots:
  // Every offset maps to its place and back, and every range reads the text
  // the lines show, also past blocks of 64 rows and after lines come later.
  void offsetsMatchTheShownTextAcrossBlocks_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("later");
    QTest::newRow("within a block") << 10 << 0;
    QTest::newRow("one row short of a block") << 63 << 0;
    QTest::newRow("exactly a block") << 64 << 0;
    QTest::newRow("three blocks and a bit") << 200 << 0;
    QTest::newRow("lines added after a query") << 100 << 90;
  }
  void offsetsMatchTheShownTextAcrossBlocks() {
    QFETCH(int, first);
    QFETCH(int, later);
    MemoModel model;
    QString shown = Fill(model, 0, first);
    QCOMPARE(model.CharacterCount(), shown.size());
    if (later > 0) {
      shown += Fill(model, first, later);
      QCOMPARE(model.CharacterCount(), shown.size());
    }
    QCOMPARE(model.ShownText(0, -1), shown);
    std::size_t line = 0;
    int column = 0;
    for (int offset = 0; offset <= shown.size(); ++offset) {
      const MemoPos pos = model.PosOf(offset);
      QCOMPARE(Pos(pos), Pos(MemoPos{line, column}));
      QCOMPARE(model.OffsetOf(pos), offset);
      if (offset < shown.size() && shown[offset] == QLatin1Char('\n'))
        ++line, column = 0;
      else
        ++column;
    }
    for (int start = 0; start < shown.size(); start += 7)
      for (int end = start; end <= shown.size(); end += 61)
        QCOMPARE(model.ShownText(start, end), shown.mid(start, end - start));
  }

  void placesOutsideTheTextAreClamped() {
    MemoModel model;
    AddLines(model, {"ab", "\n\r", "c"});
    QCOMPARE(model.CharacterCount(), 6);  // "ab\n" "\n" "c\n"
    QCOMPARE(Pos(model.PosOf(-5)), Pos(MemoPos{0, 0}));
    QCOMPARE(Pos(model.PosOf(2)), Pos(MemoPos{0, 2}));  // a row's "\n" belongs to it
    QCOMPARE(Pos(model.PosOf(3)), Pos(MemoPos{1, 0}));
    QCOMPARE(Pos(model.PosOf(6)), Pos(MemoPos{3, 0}));
    QCOMPARE(Pos(model.PosOf(1000)), Pos(MemoPos{3, 0}));
    QCOMPARE(model.OffsetOf(MemoPos{3, 0}), 6);
    QCOMPARE(model.ShownText(4, 100), QStringLiteral("c\n"));
    QCOMPARE(model.ShownText(5, 2), QString());
    MemoModel empty;
    QCOMPARE(empty.CharacterCount(), 0);
    QCOMPARE(Pos(empty.PosOf(3)), Pos(MemoPos{0, 0}));
    QCOMPARE(empty.ShownText(0, -1), QString());
  }

  // What a screen reader gets asked for: the text "x y\n" "a𝄞b\n" "\n" "end\n".
  void piecesByCharacterWordAndLine_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const int kChar = static_cast<int>(MemoUnit::kCharacter);
    const int kWord = static_cast<int>(MemoUnit::kWord);
    const int kLine = static_cast<int>(MemoUnit::kLine);
    QTest::newRow("letter") << kChar << 0 << "x" << "" << " ";
    QTest::newRow("first half of a pair") << kChar << 5 << kClefShown << "a" << "b";
    QTest::newRow("second half of a pair") << kChar << 6 << kClefShown << "a" << "b";
    QTest::newRow("a row's line break") << kChar << 3 << "\n" << "y" << "a";
    QTest::newRow("past the end") << kChar << 14 << "" << "\n" << "";
    QTest::newRow("word") << kWord << 2 << "y" << " " << "\n";
    QTest::newRow("gap between words") << kWord << 1 << " " << "x" << "y";
    QTest::newRow("line") << kLine << 5 << "a" + kClefShown + "b\n" << "x y\n" << "\n";
    QTest::newRow("empty line") << kLine << 9 << "\n" << "a" + kClefShown + "b\n" << "end\n";
    QTest::newRow("last line") << kLine << 12 << "end\n" << "\n" << "";
  }
  void piecesByCharacterWordAndLine() {
    QFETCH(int, unit);
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    MemoModel model;
    AddLines(model, {"x y", "a" + kClef + "b", "\n\r", "end"});
    QCOMPARE(model.CharacterCount(), 14);
    const auto text = [&](MemoRange range) {
      return range.start < 0 ? QString() : model.ShownText(range.start, range.end);
    };
    const auto kind = static_cast<MemoUnit>(unit);
    QCOMPARE(text(model.PieceAt(offset, kind)), at);
    QCOMPARE(text(model.PieceBefore(offset, kind)), before);
    QCOMPARE(text(model.PieceAfter(offset, kind)), after);
    QCOMPARE(model.PieceAt(offset, MemoUnit::kAll), (MemoRange{0, 14}));
  }

  // Left and Right step over whole characters and wrap between rows; the
  // row after the last line is where the text ends.
  void caretMovesStepOverWholeCharacters_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("start of the text") << 0 << 0 << "0:0" << "0:1";
    QTest::newRow("before a pair") << 0 << 1 << "0:0" << "0:3";
    QTest::newRow("after a pair") << 0 << 3 << "0:1" << "0:4";
    QTest::newRow("end of a row") << 0 << 4 << "0:3" << "1:0";
    QTest::newRow("the separator's empty row") << 1 << 0 << "0:4" << "2:0";
    QTest::newRow("after a Cyrillic letter") << 2 << 1 << "2:0" << "2:2";
    QTest::newRow("end of the text") << 3 << 0 << "2:2" << "3:0";
  }
  void caretMovesStepOverWholeCharacters() {
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, left);
    QFETCH(QString, right);
    MemoModel model;
    AddLines(model, {"a" + kClef + "b", "\n\r", "\xD0\x9C\xD1\x83"});
    const MemoPos pos{static_cast<std::size_t>(line), column};
    QCOMPARE(Pos(model.CharacterLeft(pos)), left);
    QCOMPARE(Pos(model.CharacterRight(pos)), right);
  }

  void rowEndsWordsAndTheTextEnd() {
    MemoModel model;
    AddLines(model, {"a" + kClef + "b", "\n\r", "my_song 02.mp3", kClef});
    QCOMPARE(Pos(model.RowEnd(0)), QStringLiteral("0:4"));
    QCOMPARE(Pos(model.RowEnd(1)), QStringLiteral("1:0"));
    QCOMPARE(Pos(model.RowEnd(4)), QStringLiteral("4:0"));
    QCOMPARE(Pos(model.TextEnd()), QStringLiteral("4:0"));
    const auto word = [&](std::size_t line, int column) {
      const auto [from, to] = model.WordAround(MemoPos{line, column});
      return Pos(from) + "-" + Pos(to);
    };
    QCOMPARE(word(2, 3), QStringLiteral("2:0-2:7"));    // inside my_song
    QCOMPARE(word(2, 7), QStringLiteral("2:0-2:7"));    // just after it
    QCOMPARE(word(2, 10), QStringLiteral("2:8-2:10"));  // after 02, before "."
    QCOMPARE(word(3, 0), QStringLiteral("3:0-3:2"));    // no word: the whole pair
    QCOMPARE(word(1, 0), QStringLiteral("1:0-1:0"));
  }

  // The selection copies stored bytes: hidden bytes go with the character
  // after them, and a row selected to its end takes its trailing ones.
  void selectionsGiveTheStoredBytes_data() {
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << "0:1" << "0:1" << QByteArray();
    QTest::newRow("a pair") << "0:1" << "0:3" << QByteArray::fromStdString(kClef);
    QTest::newRow("backwards") << "0:3" << "0:0" << QByteArray::fromStdString("a" + kClef);
    QTest::newRow("a row to its end") << "0:3" << "0:4" << QByteArray("b");
    // Reaching the separator's empty row takes its LF CR: nothing else ends there.
    QTest::newRow("into the separator's row") << "0:3" << "1:0" << QByteArray("b\r\n\n\r");
    QTest::newRow("the separator's row") << "1:0" << "2:0" << QByteArray("\n\r\r\n");
    QTest::newRow("hidden byte after the end") << "2:0" << "2:1" << QByteArray("a");
    QTest::newRow("hidden bytes at the end") << "2:2" << "2:2" << QByteArray();
    QTest::newRow("up to the end of a row") << "2:1" << "2:2" << QByteArray("\tb\x01");
    QTest::newRow("a whole row") << "2:0" << "2:2" << QByteArray("a\tb\x01");
    QTest::newRow("across rows") << "0:3" << "2:1" << QByteArray("b\r\n\n\r\r\na");
    QTest::newRow("all") << "0:0" << "3:0"
                         << QByteArray::fromStdString("a" + kClef + "b\r\n\n\r\r\na\tb\x01\r\n");
  }
  void selectionsGiveTheStoredBytes() {
    QFETCH(QString, anchor);
    QFETCH(QString, caret);
    QFETCH(QByteArray, bytes);
    MemoModel model;
    AddLines(model, {"a" + kClef + "b", "\n\r", "a\tb\x01"});
    const auto pos = [](const QString& text) {
      return MemoPos{text.section(':', 0, 0).toULongLong(), text.section(':', 1).toInt()};
    };
    model.Select(pos(anchor), pos(caret));
    QCOMPARE(Pos(model.Anchor()), anchor);
    QCOMPARE(Pos(model.Caret()), caret);
    QCOMPARE(model.HasSelection(), anchor != caret);
    QCOMPARE(QByteArray::fromStdString(model.SelectedText()), bytes);
  }

  void selectionIsKeptInsideTheText() {
    MemoModel model;
    AddLines(model, {"a" + kClef + "b", "xy"});
    model.Select(MemoPos{0, 2}, MemoPos{9, 4});  // inside a pair; past the last row
    QCOMPARE(Pos(model.Anchor()), QStringLiteral("0:1"));
    QCOMPARE(Pos(model.Caret()), QStringLiteral("2:0"));
    model.Select(MemoPos{1, 50}, MemoPos{0, -3});
    QCOMPARE(Pos(model.Anchor()), QStringLiteral("1:2"));
    QCOMPARE(Pos(model.Caret()), QStringLiteral("0:0"));
    QCOMPARE(Pos(model.SelStart()), QStringLiteral("0:0"));
    QCOMPARE(Pos(model.SelEnd()), QStringLiteral("1:2"));
    model.SelectAll();
    QCOMPARE(model.SelectedText(), model.Text());
    model.Clear();
    QCOMPARE(model.Count(), std::size_t{0});
    QVERIFY(!model.HasSelection());
    QCOMPARE(Pos(model.Caret()), QStringLiteral("0:0"));
    QCOMPARE(model.CharacterCount(), 0);
  }

  void eachLineKeepsItsKind() {
    MemoModel model;
    model.Add("DISC", LineKind::kStartHeader);
    model.Add("LIVE", LineKind::kFolderHeader);
    model.Add("concert", LineKind::kFile);
    model.Add("\n\r", LineKind::kSeparator);
    model.Add("VIDEO", LineKind::kLastLevelFolder);
    model.Add("\n\r");
    model.Add("readme");
    const LineKind expected[] = {LineKind::kStartHeader, LineKind::kFolderHeader, LineKind::kFile,
                                 LineKind::kSeparator,   LineKind::kLastLevelFolder,
                                 LineKind::kSeparator,   LineKind::kFile};
    for (std::size_t i = 0; i < model.Count(); ++i) QCOMPARE(model.Kind(i), expected[i]);
    QVERIFY_THROWS_EXCEPTION(ERangeError, model.Kind(model.Count()));
  }
};

}  // namespace tamberlo

QTEST_APPLESS_MAIN(tamberlo::MemoModelTest)
#include "memo_model_test.moc"
