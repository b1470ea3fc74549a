// The batch job on Debian's libcsv, to decide between it and our own reader:
// libcsv hands over each cell through a callback after walking it byte by
// byte. Expects dossard,depart,arrivee; writes the net time to the millisecond.
#include <csv.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Carries one row's state between libcsv's callbacks through their void pointer: onCell extends
// out and stores the two times, onRow ends the row and resets field and ok for the next.
struct Job {
    std::string out;
    std::size_t field = 0;
    long times[2] = {0, 0};
    bool ok = true;
    bool header = true;
};

long clockMs(const char *t, std::size_t n, bool &ok)
{
    if (n != 12) {
        ok = false;
        return 0;
    }
    // Digits are taken at fixed positions, passing over 2, 5 and 8: "08:15:30.250" gives (8 * 60 +
    // 15) * 60000 + 30 * 1000 + 250 = 29730250.
    const auto d = [t](int i) { return long(t[i] - '0'); };
    return ((d(0) * 10 + d(1)) * 60 + d(3) * 10 + d(4)) * 60000 + (d(6) * 10 + d(7)) * 1000 + d(9) * 100
        + d(10) * 10 + d(11);
}

void onCell(void *cell, std::size_t length, void *data)
{
    Job &job = *static_cast<Job *>(data);
    if (job.field > 0)
        job.out += ',';
    job.out.append(static_cast<const char *>(cell), length);
    // clockMs can clear ok but never sets it, so a bad departure still marks the row when the
    // arrival after it reads well.
    if (!job.header && (job.field == 1 || job.field == 2))
        job.times[job.field - 1] = clockMs(static_cast<const char *>(cell), length, job.ok);
    ++job.field;
}

void onRow(int, void *data)
{
    Job &job = *static_cast<Job *>(data);
    if (job.header) {
        job.out += ",net\n";
        job.header = false;
    } else if (!job.ok || job.field < 3) {
        job.out += ",\n";
    } else {
        long net = job.times[1] - job.times[0];
        char cell[32];
        // The remainders of a negative net would be negative too, so the sign is printed apart:
        // -1500 becomes "-00:00:01.500".
        const char *sign = net < 0 ? "-" : "";
        if (net < 0)
            net = -net;
        const int n = std::snprintf(cell, sizeof cell, ",%s%02ld:%02ld:%02ld.%03ld\n", sign, net / 3600000,
                                    net / 60000 % 60, net / 1000 % 60, net % 1000);
        job.out.append(cell, static_cast<std::size_t>(n));
    }
    job.field = 0;
    job.ok = true;
    // Tested only once a row is complete, so out is never emptied in the middle of one.
    if (job.out.size() > (1 << 20)) {
        if (::write(1, job.out.data(), job.out.size()) < 0)
            std::perror("write");
        job.out.clear();
    }
}

} // namespace

int main()
{
    csv_parser parser;
    csv_init(&parser, CSV_STRICT_FINI);
    Job job;
    static char buffer[1 << 20];
    ssize_t count;
    while ((count = ::read(0, buffer, sizeof buffer)) > 0)
        csv_parse(&parser, buffer, static_cast<std::size_t>(count), onCell, onRow, &job);
    // A last row without a line break reaches onCell and onRow only here, so this comes before the
    // final write.
    csv_fini(&parser, onCell, onRow, &job);
    csv_free(&parser);
    if (::write(1, job.out.data(), job.out.size()) < 0)
        std::perror("write");
}
