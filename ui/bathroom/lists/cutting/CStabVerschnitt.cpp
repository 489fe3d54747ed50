#include "CStabVerschnitt.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

int CStabVerschnitt::findTooLongPiece(const std::vector<tStabStueck>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].length > static_cast<int>(kBarLength)) return static_cast<int>(i);
    return -1;
}

int CStabVerschnitt::packBars(const std::vector<unsigned>& lengths,
                              std::vector<std::unique_ptr<std::vector<unsigned>>>& bars)
{
    m_pieceCount = static_cast<int>(lengths.size());
    m_numbers.resize(lengths.size());
    std::iota(m_numbers.begin(), m_numbers.end(), 1u);
    std::stable_sort(m_numbers.begin(), m_numbers.end(),
                     [&](unsigned a, unsigned b) { return lengths[a - 1] > lengths[b - 1]; });
    m_lengths.resize(lengths.size());
    for (std::size_t i = 0; i < m_numbers.size(); ++i) m_lengths[i] = lengths[m_numbers[i] - 1];
    if (!m_lengths.empty() && m_lengths.front() > kBarLength) return 0;

    // Walking the remaining pieces longest first and taking each one that still fits is the
    // same as taking, again and again, the longest remaining piece that fits: the running
    // total only grows, so a piece passed over never fits later. An ordered set finds that
    // piece in log n. Keys: (length, -number), so among equal lengths the earlier piece comes
    // first, as in a stable walk.
    std::set<std::pair<unsigned, long>> remaining;
    for (std::size_t i = 0; i < m_lengths.size(); ++i)
        remaining.emplace(m_lengths[i], -static_cast<long>(m_numbers[i]));
    const unsigned allowance = static_cast<unsigned>(m_cutAllowance);
    while (!remaining.empty()) {
        auto bar = std::make_unique<std::vector<unsigned>>();
        auto opening = std::prev(remaining.end());
        unsigned total = opening->first;
        bar->push_back(static_cast<unsigned>(-opening->second));
        remaining.erase(opening);
        // Every further piece must keep total + allowance + length below the bar length.
        while (!remaining.empty() && total + allowance < kBarLength) {
            const unsigned longest = kBarLength - 1 - allowance - total;
            auto next = remaining.upper_bound({longest, 0});
            if (next == remaining.begin()) break;
            --next;
            total += allowance + next->first;
            bar->push_back(static_cast<unsigned>(-next->second));
            remaining.erase(next);
        }
        bars.push_back(std::move(bar));
    }
    return 1;
}

int CStabVerschnitt::cutPieces(const std::vector<tStabStueck>& pieces, std::vector<t5mStab>& bars)
{
    if (pieces.empty()) return 0;
    std::vector<unsigned> lengths;
    lengths.reserve(pieces.size());
    for (const tStabStueck& piece : pieces) lengths.push_back(static_cast<unsigned>(std::max(piece.length, 0)));
    std::vector<std::unique_ptr<std::vector<unsigned>>> packed;
    if (!packBars(lengths, packed)) return 0;
    for (const auto& numbers : packed) {
        t5mStab bar;
        bar.pieces.reserve(numbers->size());
        for (unsigned number : *numbers) bar.pieces.push_back(pieces[number - 1]);
        bars.push_back(std::move(bar));
    }
    return 1;
}
