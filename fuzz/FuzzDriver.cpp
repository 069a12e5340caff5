// A small mutation driver for the fuzz targets, so they run under GCC's sanitizers
// without libFuzzer: it feeds every seed, then random mutations of the seeds (bit flips,
// byte changes, cuts, splices and repeats) for a given number of iterations. The same
// targets link unchanged against libFuzzer where a compiler provides it.
//   fuzz_target ITERATIONS [SEED_FILE...]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
std::string Mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& random) {
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const auto pick = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
        switch (random() % 6) {
        case 0:
            if (!input.empty()) input[pick(input.size())] ^= char(1u << (random() % 8));
            break;
        case 1:
            if (!input.empty()) input[pick(input.size())] = char(random());
            break;
        case 2:
            if (!input.empty()) input.resize(pick(input.size()));
            break;
        case 3: {
            const std::string& other = seeds[pick(seeds.size())];
            const std::size_t from = pick(other.size());
            input.insert(pick(input.size() + 1), other.substr(from, pick(64) + 1));
            break;
        }
        case 4:
            if (!input.empty()) {
                const std::size_t from = pick(input.size());
                input.insert(pick(input.size()), input.substr(from, pick(32) + 1));
            }
            break;
        default: {
            static const char* kTokens[] = {
                "[",       "]",      "=",        "\r\n",    "\n",       "\r", "\x1A",    "[H1]",
                "%title%", "Count=", "\x78\xDA", "#TITLE#", "#AUTHOR#", "##", "[SCENE]", "Title=#"};
            input.insert(pick(input.size() + 1), kTokens[pick(std::size(kTokens))]);
        }
        }
    }
    return input;
}
} // namespace

int main(int argc, char** argv) {
    const long iterations = argc > 1 ? std::atol(argv[1]) : 10000;
    std::vector<std::string> seeds;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) seeds.emplace_back("[Section]\r\nKey=Value\r\n");
    for (const auto& seed : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
    std::mt19937 random(12345);
    for (long i = 0; i < iterations; ++i) {
        const std::string input = Mutate(seeds[random() % seeds.size()], seeds, random);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    std::printf("%ld inputs, no failure\n", iterations + static_cast<long>(seeds.size()));
    return 0;
}
