/*
 * Cuts rectangular boards into the parts that cover a set of wall pieces. Each piece is divided at
 * its joints, either into horizontal rows or into upright strips; large parts get a board at once,
 * smaller ones are collected as loose parts. Once all pieces are divided, the loose parts are
 * packed, largest first, into the offcuts or onto new boards. One Run holds the loose parts and
 * offcuts of all pieces, so an offcut of one piece can serve another. Packing must come last,
 * because it reorders the offcuts.
 */
#include "CMinPlattenVerschnitt.h"

#include <algorithm>
#include <optional>

namespace {

using tRest = CMinPlattenVerschnitt::tRest;

long long rectArea(const RECT& r)
{
    // Both sides must be positive: an inverted rectangle with two negative sides would otherwise
    // multiply to a positive area.
    const long long w = r.right - r.left, h = r.bottom - r.top;
    return w > 0 && h > 0 ? w * h : 0;
}

RECT makeRect(long left, long top, long right, long bottom)
{
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
}

// The working state of one run.
class Run {
public:
    Run(int boardWidth, int boardHeight, std::vector<tGrundPlatte>& boards)
        : m_bw(boardWidth), m_bh(boardHeight), m_s(std::min(boardWidth, boardHeight)),
          m_l(std::max(boardWidth, boardHeight)), m_boards(boards)
    {
    }

    void cutPiece(const tFlaechenStueck& piece)
    {
        // The joints are the x positions at which the piece may be divided, its own edges
        // included; both ways of cutting work on the intervals between them.
        const std::vector<std::int32_t> j = piece.joints();
        if (useBrickRows(piece, j))
            cutBrickRows(piece, j);
        else
            cutVerticalStrips(piece, j);
    }

    void packLooseParts()
    {
        // Large parts go first, while large offcuts are still there; the small ones then fill what
        // remains. Parts of equal area keep the order they were cut in.
        std::stable_sort(m_loose.begin(), m_loose.end(), comparePartAreaDesc);
        // This also sorts the offcuts by rising area, so the search below takes the smallest one
        // that fits.
        dropSmallRests();
        for (tPlatte part : m_loose) {
            int w = part.width, h = part.height;
            bool placed = false;
            for (std::size_t r = 0; r < m_rests.size(); ++r) {
                // A copy, because the entry is erased and new offcuts are added while its values
                // are still in use.
                const tRest rest = m_rests[r];
                const long rw = rest.rect.right - rest.rect.left, rh = rest.rect.bottom - rest.rect.top;
                // Long side against long side and short against short: the part may be turned by
                // 90 degrees.
                const bool fits = static_cast<long long>(rw) * rh >= static_cast<long long>(w) * h &&
                                  std::max(rw, rh) >= std::max(w, h) && std::min(rw, rh) >= std::min(w, h);
                if (!fits) continue;
                // Turned only when it does not fit as it lies; after the test above the turned
                // part fits for certain.
                if (w > rw || h > rh) std::swap(w, h);
                const long left = rest.rect.left, top = rest.rect.top;
                part.width = w;
                part.height = h;
                part.place = makeRect(left, top, left + w, top + h);
                m_rests.erase(m_rests.begin() + static_cast<std::ptrdiff_t>(r));
                // What is left splits into two offcuts that do not overlap: one over the full
                // width beyond the part, one beside it and only as high as the part. A part of 500
                // x 400 in an offcut of 1000 x 600 leaves 1000 x 200 and 500 x 400.
                addRest(rest.board, makeRect(left, top + h, left + rw, top + rh));
                addRest(rest.board, makeRect(left + w, top, left + rw, top + h));
                m_boards[static_cast<std::size_t>(rest.board)].parts.push_back(part);
                placed = true;
                break;
            }
            if (!placed) {
                // A new board lies as setBoardSize gave it. On 1000 x 1500 a part of 1400 x 300 is
                // turned to 300 x 1400 and leaves offcuts of 1000 x 100 and 700 x 1400.
                if (w > m_bw || h > m_bh) std::swap(w, h);
                part.width = w;
                part.height = h;
                part.place = makeRect(0, 0, w, h);
                const int board = newBoard();
                addRest(board, makeRect(0, h, m_bw, m_bh));
                // A part higher than the board leaves a rest no higher than the board.
                addRest(board, makeRect(w, 0, m_bw, std::min(h, m_bh)));
                m_boards[static_cast<std::size_t>(board)].parts.push_back(part);
            }
            // Sorts the new offcuts in, so that the next part again meets the smallest first.
            dropSmallRests();
        }
        m_loose.clear();
    }

    const std::vector<tRest>& rests() const { return m_rests; }

private:
    bool useBrickRows(const tFlaechenStueck& piece, const std::vector<std::int32_t>& j) const
    {
        const std::size_t n = j.size();
        // Rows need a piece wider than high with at least four intervals, and a first interval
        // longer than half a board, since every second full row starts with that interval on a
        // board of its own. With a long side of 1500 the joints 0, 800, 1400, 2000, 2600 qualify.
        if (!(j[1] > m_l / 2 && piece.width > piece.height && n > 4)) return false;
        // A full row part spans two intervals, so no two neighbouring ones may together exceed the
        // board's long side.
        for (std::size_t i = 0; i + 2 < n; ++i)
            if (j[i + 2] - j[i] > m_l) return false;
        return true;
    }

    // Boards lie with the long side horizontal; joints of neighbouring rows are staggered by
    // one profile interval.
    void cutBrickRows(const tFlaechenStueck& piece, const std::vector<std::int32_t>& j)
    {
        const int n = static_cast<int>(j.size());
        const int s = m_s;
        // Full rows end at or below the lower of the two edge heights; what lies above is cut
        // to the outline, so no full board is listed beyond the face's top.
        int hmin = static_cast<int>(std::min(piece.heightAt(0), piece.heightAt(n - 1)));
        // Rounded down to whole rows: with a short side of 1000 an edge height of 2400 gives 2000,
        // thus two full rows. A height of zero or less gives none.
        hmin = hmin > 0 ? hmin / s * s : 0;
        int column = 0;
        int row = 0;
        for (; (row + 1) * s <= hmin; ++row) {
            const int y0 = row * s, y1 = y0 + s;
            int k = 0;
            // With five joints an even row covers the intervals 0-2 and 2-4, an odd row 0-1, 1-3
            // and 3-4.
            if (row % 2 == 1) {
                boardWithRowPart(piece, j[0], j[1], y0, y1, column++);
                k = 1;
            }
            for (; k + 2 < n; k += 2) boardWithRowPart(piece, j[k], j[k + 2], y0, y1, column++);
            if (k + 1 < n) {
                // A single interval left at the end gets its own board only when it uses more than
                // half the long side; otherwise it waits as a loose part.
                if (j[k + 1] - j[k] > m_l / 2)
                    boardWithRowPart(piece, j[k], j[k + 1], y0, y1, column++);
                else
                    addLoose(piece, column++, j[k + 1] - j[k], s, makeRect(j[k], y0, j[k + 1], y1));
            }
        }
        // Lets one row start at or above the last full multiple of the short side. When the height
        // is itself a multiple, that row lies outside the outline and looseClip drops its empty
        // parts.
        const long limit = static_cast<long>(s) * (piece.height / s + 1);
        for (int q = 0;; ++q) {
            const int y0 = (row + q) * s, y1 = y0 + s;
            if (y1 > limit) break;
            int k = 0;
            if (q % 2 == 1) {
                looseClip(piece, j[0], j[1], y0, y1, column++);
                k = 1;
            }
            for (; k + 2 < n; k += 2) looseClip(piece, j[k], j[k + 2], y0, y1, column++);
            if (k + 1 < n) looseClip(piece, j[k], j[k + 1], y0, y1, column++);
        }
    }

    void boardWithRowPart(const tFlaechenStueck& piece, int x0, int x1, int y0, int y1, int column)
    {
        const int w = x1 - x0;
        tPlatte part = makePart(piece, column, w, m_s, makeRect(x0, y0, x1, y1));
        part.place = makeRect(0, 0, w, m_s);
        const int board = newBoard();
        m_boards[static_cast<std::size_t>(board)].parts.push_back(part);
        // The offcut is in the coordinates of a board lying on its long side; in cutVerticalStrips
        // the boards stand upright. The packing compares sides without regard to this.
        if (w != m_l) addRest(board, makeRect(w, 0, m_l, m_s));
    }

    void looseClip(const tFlaechenStueck& piece, int x0, int x1, int y0, int y1, int column)
    {
        RECT clip;
        // The part takes the size of the clipped rectangle, not of the full row.
        piece.clipToRect(makeRect(x0, y0, x1, y1), clip);
        if (isEmptyRect(clip)) return;
        addLoose(piece, column, clip.right - clip.left, clip.bottom - clip.top, clip);
    }

    struct Strip {
        int number;  // counts the intervals (also empty ones) and the strips an interval adds
        int x0, x1;
        double hl, hr;  // the outline's heights at the strip's edges
    };

    // The vertical strips of a piece: one per interval between its joints. An interval wider
    // than the board's short side is divided into strips of that width (the last one takes the
    // remainder): no part may be wider than its board.
    std::vector<Strip> stripsOf(const tFlaechenStueck& piece, const std::vector<std::int32_t>& j) const
    {
        std::vector<Strip> strips;
        // Without profiles of its own a piece is cut to its full height at every edge.
        const bool ownHeights = !piece.positions.empty() && piece.kind != tFlaechenStueck::kRectangle;
        auto heightAt = [&](int x) { return ownHeights ? piece.heightAtX(x) : piece.heightAt(0); };
        int number = 0;
        for (std::size_t i = 1; i < j.size(); ++i, ++number) {
            const int x0 = j[i - 1], x1 = j[i];
            // heightAt takes the index of a joint, heightAtX a position; the edges made by
            // dividing a wide interval have no index.
            const double left = piece.heightAt(static_cast<int>(i - 1)), right = piece.heightAt(static_cast<int>(i));
            // An empty interval yields no strip but still raises the number, on which the
            // staggering in cutVerticalStrips depends.
            if (x1 - x0 <= 0) continue;
            if (x1 - x0 <= m_s) {
                strips.push_back({number, x0, x1, left, right});
                continue;
            }
            // With a short side of 1000 the interval 0 to 2300 gives the strips 0-1000, 1000-2000
            // and 2000-2300, numbered 0, 1, 2; the next interval starts at 3.
            for (int from = x0; from < x1; from += m_s) {
                const int to = std::min(from + m_s, x1);
                strips.push_back({number, from, to, from == x0 ? left : heightAt(from), to == x1 ? right : heightAt(to)});
                if (to < x1) ++number;
            }
        }
        return strips;
    }

    // Boards stand with the long side vertical; every second strip of a high face starts with
    // half a board, so the horizontal joints of neighbouring strips do not line up.
    void cutVerticalStrips(const tFlaechenStueck& piece, const std::vector<std::int32_t>& j)
    {
        const int s = m_s, l = m_l, half = m_l / 2;
        const std::vector<Strip> strips = stripsOf(piece, j);
        for (const Strip& strip : strips) {
            const int x0 = strip.x0, x1 = strip.x1;
            const int w = x1 - x0;
            const int column = strip.number;
            const double hl = strip.hl, hr = strip.hr;
            double hmax = std::max(hl, hr);
            // A gable's peak between the strip's edges is higher than the outline at either edge.
            if (piece.kind == tFlaechenStueck::kGable && piece.k > x0 && piece.k < x1) hmax = piece.height;
            // A strip over the flat top of a flat gable reaches the full height, not only the
            // heights at its two edges.
            if (piece.kind == tFlaechenStueck::kFlatGable && x0 <= piece.width - piece.f && x1 >= piece.k)
                hmax = std::max<double>(hmax, piece.height);
            int y = 0;
            // Example with boards of 1000 x 1500 and a rectangular piece 2400 high: strip 0 is cut
            // at 1500, strip 1 at 750 and 2250. A piece no higher than the long side needs no
            // horizontal joint and is not staggered.
            if (strip.number % 2 == 1 && piece.height > l) {
                const RECT source = makeRect(x0, 0, x1, half);
                // A half board is used only where the outline lies above it at both edges and the
                // strip is wider than half the board.
                if (std::min(hl, hr) > half && w > s / 2) {
                    tPlatte part = makePart(piece, column, w, half, source);
                    int board;
                    // Two such halves share a board: the first opens it and leaves its upper half
                    // waiting, the next one takes that half, even for another piece. If none
                    // comes, the half stays among the offcuts for the loose parts.
                    if (m_waitingUpperHalf) {
                        const tRest upper = m_rests[*m_waitingUpperHalf];
                        m_rests.erase(m_rests.begin() + static_cast<std::ptrdiff_t>(*m_waitingUpperHalf));
                        m_waitingUpperHalf.reset();
                        board = upper.board;
                        part.place = makeRect(0, half, w, l);
                        if (w != s) addRest(board, makeRect(w, half, s, l));
                    } else {
                        board = newBoard();
                        m_rests.push_back(tRest{board, makeRect(0, half, s, l)});
                        // Taken right after the push, before the offcut beside the part is added,
                        // or it would point to the wrong entry.
                        m_waitingUpperHalf = m_rests.size() - 1;
                        part.place = makeRect(0, 0, w, half);
                        if (w != s) addRest(board, makeRect(w, 0, s, half));
                    }
                    m_boards[static_cast<std::size_t>(board)].parts.push_back(part);
                } else {
                    addLoose(piece, column, w, half, source);
                }
                y = half;
            }
            while (hmax >= y + l) {
                const RECT source = makeRect(x0, y, x1, y + l);
                // Narrow strips become loose parts even at full length, so that two of 400 can
                // share a board 1000 wide.
                if (w > s / 2) {
                    tPlatte part = makePart(piece, column, w, l, source);
                    part.place = makeRect(0, 0, w, l);
                    const int board = newBoard();
                    m_boards[static_cast<std::size_t>(board)].parts.push_back(part);
                    if (w != s) addRest(board, makeRect(w, 0, s, l));
                } else {
                    addLoose(piece, column, w, l, source);
                }
                y += l;
            }
            if (hmax > y) {
                const int t = static_cast<int>(hmax - y);
                if (t <= 0) continue;  // less than a millimetre is no part
                const RECT source = makeRect(x0, y, x1, y + t);
                // More than half a board in both directions gets its own board. The 900 left over
                // in strip 0 of the example does, the 150 in strip 1 goes to the loose parts.
                if (t > half && w > s / 2) {
                    tPlatte part = makePart(piece, column, w, t, source);
                    part.place = makeRect(0, 0, w, t);
                    const int board = newBoard();
                    m_boards[static_cast<std::size_t>(board)].parts.push_back(part);
                    addRest(board, makeRect(0, t, s, l));
                } else {
                    addLoose(piece, column, w, t, source);
                }
            }
        }
    }

    tPlatte makePart(const tFlaechenStueck& piece, int column, int w, int h, const RECT& source) const
    {
        tPlatte part;
        // The index that optimize gave the piece before sorting, so the part refers to the
        // caller's order.
        part.pieceIndex = piece.index;
        part.column = column;
        part.width = w;
        part.height = h;
        part.source = source;
        return part;
    }

    void addLoose(const tFlaechenStueck& piece, int column, int w, int h, const RECT& source)
    {
        m_loose.push_back(makePart(piece, column, w, h, source));
    }

    int newBoard()
    {
        m_boards.emplace_back();
        // An index instead of a reference, because adding further boards may move the vector's
        // elements.
        return static_cast<int>(m_boards.size() - 1);
    }

    // A rectangle without area is no rest (a part wider than the board leaves none beside it).
    void addRest(int board, const RECT& rect)
    {
        if (rectArea(rect) > 0) m_rests.push_back(tRest{board, rect});
    }

    // Offcuts below 5 % of a board are waste; exactly 5 % is still used.
    void dropSmallRests()
    {
        std::stable_sort(m_rests.begin(), m_rests.end(), compareRestAreaAsc);
        // For a board of 1000 x 1500 the limit is 75,000: an offcut of 50 x 1500 stays, one of 49
        // x 1500 goes.
        const double minimum = static_cast<double>(m_bw) * m_bh * 0.05;
        std::size_t small = 0;
        while (small < m_rests.size() && static_cast<double>(rectArea(m_rests[small].rect)) < minimum) ++small;
        m_rests.erase(m_rests.begin(), m_rests.begin() + static_cast<std::ptrdiff_t>(small));
    }

    int m_bw, m_bh, m_s, m_l;
    // The caller's vector: boards are appended, and those already in it are left as they are.
    std::vector<tGrundPlatte>& m_boards;
    std::vector<tPlatte> m_loose;
    std::vector<tRest> m_rests;
    // Index into m_rests of the upper half waiting for a partner. It holds while pieces are cut,
    // because entries are then only appended or this one is removed; the sorting in packLooseParts
    // makes it invalid, so no piece may be cut after that.
    std::optional<std::size_t> m_waitingUpperHalf;
};

}  // namespace

bool compareByWidthDesc(const tFlaechenStueck& a, const tFlaechenStueck& b)
{
    return a.width > b.width;
}

bool comparePartAreaDesc(const tPlatte& a, const tPlatte& b)
{
    // Multiplied as long long, so that large sides do not overflow int.
    return static_cast<long long>(a.width) * a.height > static_cast<long long>(b.width) * b.height;
}

bool compareRestAreaAsc(const CMinPlattenVerschnitt::tRest& a, const CMinPlattenVerschnitt::tRest& b)
{
    return rectArea(a.rect) < rectArea(b.rect);
}

void CMinPlattenVerschnitt::setBoardSize(int width, int height)
{
    m_boardWidth = width;
    m_boardHeight = height;
}

bool CMinPlattenVerschnitt::optimize(const std::vector<tFlaechenStueck>& pieces, std::vector<tGrundPlatte>& boards,
                                     std::vector<tRest>* restsLeft) const
{
    // The short side must be positive, since cutBrickRows divides by it and stripsOf advances by
    // it. On failure the boards stay unchanged.
    if (m_boardWidth <= 0 || m_boardHeight <= 0) return false;
    std::vector<tFlaechenStueck> work(pieces);
    // Numbered on a copy and before sorting, so the caller's pieces keep their order and each part
    // can name its piece.
    for (std::size_t i = 0; i < work.size(); ++i) work[i].index = static_cast<std::int32_t>(i);
    std::stable_sort(work.begin(), work.end(), compareByWidthDesc);
    Run run(m_boardWidth, m_boardHeight, boards);
    for (const tFlaechenStueck& piece : work) run.cutPiece(piece);
    run.packLooseParts();
    if (restsLeft) *restsLeft = run.rests();
    return true;
}
