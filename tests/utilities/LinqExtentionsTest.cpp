/*
 * Pins the behaviour of the sequence helpers: lazy filters, set difference, shuffling, list
 * filling, visiting, ring walks and vector sums. A lazy result does its work when it is
 * enumerated, so the tests turn it into a list with Collect or ToList and compare that. Shuffle
 * tests either replay the draws of the seeded generator or check rules that hold for whatever
 * order comes out, which CheckStream does for the repeating form. The argument tests read the
 * exception text through ErrorOf.
 */
#include "utilities/LinqExtentions.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace powder {
namespace {

using Strings = std::vector<std::string>;

// Copies whatever a range-for can walk into a list of strings, so vectors and lazy sequences
// compare alike. A call enumerates the sequence once from its start.
template <class R>
Strings Collect(const R& sequence) {
    Strings out;
    for (const auto& element : sequence) {
        out.push_back(element);
    }
    return out;
}

TEST(LinqExtentions, LazyFiltersYieldInSourceOrder) {
    const Strings abcd{"a", "b", "c", "d"};
    EXPECT_EQ(Collect(LinqExtentions::ExceptFirst(abcd)), (Strings{"b", "c", "d"}));
    EXPECT_EQ(Collect(LinqExtentions::ExceptLast(abcd)), (Strings{"a", "b", "c"}));
    EXPECT_EQ(Collect(LinqExtentions::ExceptIndexes(abcd, {0, 2})), (Strings{"b", "d"}));
    EXPECT_EQ(Collect(LinqExtentions::ExceptIndexes(abcd, {-1, 4, 9})), abcd) << "indexes outside change nothing";
    EXPECT_EQ(Collect(LinqExtentions::ToEnumerable(abcd)), abcd);
}

TEST(LinqExtentions, EmptyAndSingleSourcesGiveEmptyFilters) {
    EXPECT_TRUE(Collect(LinqExtentions::ExceptLast(Strings{"only"})).empty());
    EXPECT_TRUE(Collect(LinqExtentions::ExceptFirst(Strings{})).empty());
    EXPECT_TRUE(Collect(LinqExtentions::ExceptLast(Strings{})).empty());
    EXPECT_TRUE(Collect(Sequence<std::string>()).empty()) << "no sequence enumerates as empty";
}

TEST(LinqExtentions, AddAppendsAndEveryEnumerationStartsOver) {
    const auto added = LinqExtentions::Add(Strings{"a", "b"}, std::string("c"));
    EXPECT_EQ(Collect(added), (Strings{"a", "b", "c"}));
    // The second pass over the same object would come out empty or short if the sequence kept its
    // position between enumerations.
    EXPECT_EQ(Collect(added), (Strings{"a", "b", "c"}));
}

TEST(LinqExtentions, LazyResultsSeeLaterChangesOfANamedSource) {
    std::vector<int> source{1, 2};
    const Sequence<int> rest = LinqExtentions::ExceptFirst(source);
    // The element is added after the filter was made but before it is enumerated. Seeing the 3
    // shows that the filter refers to the named list instead of copying it, so the list has to
    // outlive the sequence.
    source.push_back(3);
    EXPECT_EQ(LinqExtentions::ToList(rest), (std::vector<int>{2, 3}));
}

TEST(LinqExtentions, LazyOperationsChain) {
    // The inner results are temporaries that are gone before the next line enumerates, so the
    // chain must hold them itself. The values go from 1 2 3 4 to 2 3 4 and then to 2 3.
    const auto chained = LinqExtentions::ExceptFirst(LinqExtentions::Add(std::vector<int>{1, 2, 3}, 4));
    EXPECT_EQ(LinqExtentions::ToList(LinqExtentions::ExceptLast(chained)), (std::vector<int>{2, 3}));
}

TEST(LinqExtentions, ExceptIsASetDifferenceInOrderOfFirstAppearance) {
    const Strings abac{"a", "b", "a", "c"};
    EXPECT_EQ(Collect(LinqExtentions::Except(abac, Strings{"b"})), (Strings{"a", "c"}));
    EXPECT_EQ(Collect(LinqExtentions::Except(abac, Strings{})), (Strings{"a", "b", "c"})) << "no elements: still a set";
    // The sequences are subtracted together: "a" and "c" go, and "x", which the source lacks, has
    // no effect.
    EXPECT_EQ(Collect(LinqExtentions::Except(abac, std::vector<Strings>{{"a"}, {"c", "x"}})), (Strings{"b"}));
    EXPECT_EQ(Collect(LinqExtentions::Except(abac, std::vector<Strings>{})), abac)
        << "no sequences: the source itself, repeats included";
}

TEST(LinqExtentions, ExceptWorksForValuesWithoutHashing) {
    // The repeated {0, 0} must come out once and {1, 1} not at all, which needs duplicate
    // detection for a type used here without a hash.
    const std::vector<Vector2> points{{0, 0}, {1, 1}, {0, 0}, {2, 2}};
    EXPECT_EQ(LinqExtentions::ToList(LinqExtentions::Except(points, std::vector<Vector2>{{1, 1}})),
              (std::vector<Vector2>{{0, 0}, {2, 2}}));
}

TEST(LinqExtentions, RandomizedIsAStableSortByRandomKeys) {
    const std::vector<int> source{1, 2, 3, 4, 5, 6, 7, 8};
    Random::InitState(7);
    const std::vector<int> shuffled = LinqExtentions::ToList(LinqExtentions::Randomized(source));

    // Reseeding replays the same keys. The loop draws one value per element in source order, so
    // the match also fixes the number and order of draws inside Randomized.
    Random::InitState(7);
    std::vector<std::pair<float, int>> keyed;
    for (int v : source) {
        keyed.emplace_back(Random::value(), v);
    }
    // Only the key is compared, so elements with equal keys keep their source order. An unstable
    // sort could differ from the tested result there.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> expected;
    for (const auto& k : keyed) {
        expected.push_back(k.second);
    }
    EXPECT_EQ(shuffled, expected);

    const Sequence<int> lazy = LinqExtentions::Randomized(source);
    std::vector<int> first = LinqExtentions::ToList(lazy);
    std::vector<int> second = LinqExtentions::ToList(lazy);
    // The seed above fixes the generator's state here too, so this outcome repeats from run to run
    // although two shuffles could in principle agree.
    EXPECT_NE(first, second) << "each enumeration shuffles afresh";
    // Sorting gives back the ascending source, which shows that the shuffle lost and doubled
    // nothing.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, source);
}

/// Splits a stream of Randomized(source, amount) back into its passes, checking the rules on the way.
void CheckStream(const Strings& stream, const Strings& source, int amount) {
    // The first pass is a permutation of the whole source.
    ASSERT_GE(stream.size(), source.size());
    // The size check above returns early on a shorter stream, so this slice stays inside it.
    Strings first(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(source.size()));
    Strings sortedFirst = first;
    std::sort(sortedFirst.begin(), sortedFirst.end());
    Strings sortedSource = source;
    std::sort(sortedSource.begin(), sortedSource.end());
    EXPECT_EQ(sortedFirst, sortedSource);
    // The loop runs over the whole stream, so it also covers the seams between passes, where the
    // last element of one pass meets the first of the next.
    for (std::size_t i = 1; i < stream.size(); ++i) {
        EXPECT_NE(stream[i], stream[i - 1]) << "no immediate repeat at " << i;
    }
    EXPECT_GE(stream.size(), static_cast<std::size_t>(amount));
}

TEST(LinqExtentions, RandomizedStreamOfThreeFollowsThePassRules) {
    const Strings abc{"a", "b", "c"};
    // Many seeds are tried because the position of the reinserted element is random and the checks
    // below branch on it.
    for (int seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        const Strings stream = Collect(LinqExtentions::Randomized(abc, 7));
        CheckStream(stream, abc, 7);
        // The second pass holds the two others, with the third element put back after one of them or not at all.
        const std::string& third = stream[2];
        Strings others;
        for (const std::string& s : abc) {
            if (s != third) {
                others.push_back(s);
            }
        }
        // Positions 3 and 4 follow the first pass. If the third element came back after one other,
        // it sits at position 4, as in a b c a c b, and the remaining one moves to position 5.
        const Strings second(stream.begin() + 3, stream.begin() + 5);
        const bool reinsertedFirst = second[1] == third;
        if (reinsertedFirst) {
            EXPECT_TRUE(stream[3] == others[0] || stream[3] == others[1]) << seed;
            EXPECT_TRUE(stream[5] != third && stream[5] != stream[3]) << seed;
        } else {
            // Without that early reinsertion the two positions hold both others in either order.
            // The list of others needs no sorting, since it was gathered from the ordered source.
            Strings sortedSecond = second;
            std::sort(sortedSecond.begin(), sortedSecond.end());
            EXPECT_EQ(sortedSecond, others) << seed;
        }
        EXPECT_NE(stream[3], third) << "the fourth differs from the third";
        // Seven pass elements, plus one reinsertion at most per later pass.
        EXPECT_LE(stream.size(), 7u + 2u) << seed;
    }
}

TEST(LinqExtentions, RandomizedStreamCountsOnlyPassElements) {
    const std::vector<int> source{1, 2, 3, 4};
    Random::InitState(11);
    for (int amount : {1, 4, 5, 17, 40}) {
        const std::vector<int> stream = LinqExtentions::ToList(LinqExtentions::Randomized(source, amount));
        EXPECT_GE(stream.size(), static_cast<std::size_t>(amount));
        // Each later pass can add one reinserted element: at most one per started later pass.
        const std::size_t laterPasses = amount > 4 ? static_cast<std::size_t>((amount - 4 + 2) / 3) : 0;
        // A later pass counts three of the four elements, leaving out the one given last, and the
        // division rounds up. For 17 that is (13 + 2) / 3 = 5 passes, so at most 22 entries.
        EXPECT_LE(stream.size(), static_cast<std::size_t>(amount) + laterPasses) << amount;
        for (std::size_t i = 1; i < stream.size(); ++i) {
            EXPECT_NE(stream[i], stream[i - 1]) << amount << " at " << i;
        }
    }
}

TEST(LinqExtentions, RandomizedStreamEndsWhenAPassHasNothingToGive) {
    EXPECT_TRUE(Collect(LinqExtentions::Randomized(Strings{"a", "b"}, 0)).empty());
    EXPECT_TRUE(Collect(LinqExtentions::Randomized(Strings{"a", "b"}, -3)).empty());
    EXPECT_TRUE(Collect(LinqExtentions::Randomized(Strings{}, 5)).empty());
    EXPECT_EQ(Collect(LinqExtentions::Randomized(Strings{"a"}, 5)), (Strings{"a"}))
        << "one element: the second pass is empty and ends the stream";
    EXPECT_EQ(Collect(LinqExtentions::Randomized(Strings{"a", "a"}, 5)), (Strings{"a", "a"}))
        << "repeats of one element: the first pass keeps them, the next has nothing";
    // An amount below the source's size cuts the first pass short, so that pass is a full
    // permutation only for larger or equal amounts.
    EXPECT_EQ(Collect(LinqExtentions::Randomized(Strings{"a", "b"}, 1)).size(), 1u);
}

TEST(LinqExtentions, ToListFillsANewOrAReusedList) {
    const std::vector<int> two{7, 8};
    EXPECT_EQ(LinqExtentions::ToList(two), two);
    std::vector<int> reused{1, 2, 3, 4, 5};
    // The reused list starts longer than the source, so leftovers would show if it were
    // overwritten without being emptied or shrunk.
    std::vector<int>& result = LinqExtentions::ToList(two, reused);
    EXPECT_EQ(&result, &reused);
    EXPECT_EQ(reused, two);
}

TEST(LinqExtentions, ForEachVisitsInOrderWithOrWithoutPositions) {
    const Strings abc{"a", "b", "c"};
    std::string joined;
    LinqExtentions::ForEach(abc, [&joined](const std::string& s) { joined += s; });
    EXPECT_EQ(joined, "abc");
    std::vector<std::pair<std::string, int>> indexed;
    // A callback taking an element and an int receives the zero-based position as its second
    // argument.
    LinqExtentions::ForEach(LinqExtentions::ToEnumerable(abc),
                            [&indexed](const std::string& s, int i) { indexed.emplace_back(s, i); });
    EXPECT_EQ(indexed, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 1}, {"c", 2}}));
}

TEST(LinqExtentions, RingWalkVisitsTheClosingEdgeFirst) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Taking the ring by reference to a deduced type lets one helper serve the list, the read-only
    // list and the array without copying them.
    auto walk = [](auto& ring) {
        Pairs pairs;
        LinqExtentions::ForEach(ring,
                                [&pairs](const std::string& a, const std::string& b) { pairs.emplace_back(a, b); });
        return pairs;
    };
    Strings list{"a", "b", "c"};
    const Strings readOnly = list;
    std::array<std::string, 3> array{"a", "b", "c"};
    // Pairs are (previous, current), and the first element's previous is the last one, so c, a
    // opens the walk.
    const Pairs expected{{"c", "a"}, {"a", "b"}, {"b", "c"}};
    EXPECT_EQ(walk(list), expected);
    EXPECT_EQ(walk(readOnly), expected);
    EXPECT_EQ(walk(array), expected);
    // A single element is its own predecessor, which still gives one pair.
    Strings one{"a"};
    EXPECT_EQ(walk(one), (Pairs{{"a", "a"}}));
    Strings none;
    EXPECT_TRUE(walk(none).empty());
}

TEST(LinqExtentions, RingWalkOverAListReadsTheCountAfresh) {
    std::vector<int> ring{1, 2};
    std::vector<std::pair<int, int>> pairs;
    LinqExtentions::ForEach(ring, [&ring, &pairs](const int& a, const int& b) {
        // The pair is stored before the list grows, because push_back may reallocate and leave a
        // and b dangling.
        pairs.emplace_back(a, b);
        // The limit ends the growth. Step one adds 1 * 10 and step two 2 * 10, giving 1 2 10 20,
        // and the last two steps visit the new elements.
        if (ring.size() < 4) {
            ring.push_back(b * 10);
        }
    });
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {2, 10}, {10, 20}}))
        << "each step reads the list as it stands, so later steps see the new elements";
}

TEST(LinqExtentions, AveragesAndSumsOfVectors) {
    const std::vector<Vector2> plane{{0, 0}, {2, 4}};
    EXPECT_EQ(LinqExtentions::Average(plane), Vector2(1, 2));
    struct Item {
        Vector3 at;
    };
    // The components add up to 3, 3 and 3, so over three items the averages are exact ones and can
    // be compared without a tolerance.
    const std::vector<Item> items{{{1, 0, 0}}, {{0, 3, 0}}, {{2, 0, 3}}};
    EXPECT_EQ(LinqExtentions::Average(items, [](const Item& i) { return Vector2(i.at.x, i.at.z); }), Vector2(1, 1));
    EXPECT_EQ(LinqExtentions::Average(items, [](const Item& i) { return i.at; }), Vector3(1, 1, 1));
    EXPECT_EQ(LinqExtentions::Sum(items, [](const Item& i) { return i.at; }), Vector3(3, 3, 3));
    EXPECT_EQ(LinqExtentions::Sum(std::vector<Item>{}, [](const Item& i) { return i.at; }), Vector3::zero());
}

// Runs the call and returns the text of an ArgumentException, or "no error" if nothing is thrown.
// Other exception types pass through and fail the test.
template <class F>
std::string ErrorOf(F call) {
    try {
        call();
    } catch (const ArgumentException& e) {
        return e.what();
    }
    return "no error";
}

TEST(LinqExtentions, VectorOperationsCheckTheirArguments) {
    const std::vector<Vector3>* missing = nullptr;
    const std::vector<Vector3> empty;
    // A default-constructed std::function holds no target and stands for a missing selector.
    const std::function<Vector3(const Vector3&)> noSelector;
    const std::function<Vector3(const Vector3&)> identity = [](const Vector3& v) { return v; };
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Sum(missing, identity); }), "source");
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Sum(missing, noSelector); }), "source") << "the source is checked first";
    // The list has no elements to select from, yet the selector is still reported, so it is
    // checked before the elements are visited.
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Sum(empty, noSelector); }), "selector");
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Average(missing, identity); }), "source");
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Average(empty, noSelector); }), "selector");
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Average(empty, identity); }), ArgumentException::defaultMessage);
    // A default-made sequence counts as a missing source here, although Collect enumerates it as
    // empty. An empty vector gets the default message instead.
    EXPECT_EQ(ErrorOf([] { LinqExtentions::Average(Sequence<Vector2>()); }), "source");
    EXPECT_EQ(ErrorOf([] { LinqExtentions::Average(std::vector<Vector2>{}); }), ArgumentException::defaultMessage);
    // An empty source has a sum, zero, but no average, so only averaging rejects it.
    EXPECT_EQ(ErrorOf([&] { LinqExtentions::Sum(empty, identity); }), "no error");
    const std::vector<Vector3> one{{1, 2, 3}};
    EXPECT_EQ(LinqExtentions::Sum(&one, identity), Vector3(1, 2, 3)) << "a present pointer is read through";
}

} // namespace
} // namespace powder
