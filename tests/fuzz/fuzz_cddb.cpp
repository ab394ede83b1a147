// CDDB replies through the HTTP layer: a local server answers the client's "cddb query" and
// "cddb read" with the input (a whole HTTP reply, or the body of a "200 OK"). Neither may
// crash or hang; a query's outcome agrees with its matches (one for an exact match, at
// least one for several, each with a category and an eight-digit disc id), and a read
// disc's track lists stay parallel to its titles.
#include <QRegularExpression>
#include <cstdint>

#include "fuzz_support.h"
#include "http_stub.h"
#include "platform/cddb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietDialogs();
  static fuzz::HttpStub stub;
  stub.setReply(fuzz::bytes(data, size));

  platform::CddbClient client;
  client.setServer(stub.address() + QStringLiteral("/~cddb/cddb.cgi"));
  client.setTimeoutMs(5000);

  using Outcome = platform::CddbClient::Outcome;
  const auto found = client.query({150, 15075, 24375, 33000, 40000});
  if (found.Kind == Outcome::Exact && found.Matches.size() != 1) fuzz::fault("cddb: an exact match is not one match");
  if (found.Kind == Outcome::Several && found.Matches.isEmpty()) fuzz::fault("cddb: several matches but none listed");
  if ((found.Kind == Outcome::Error || found.Kind == Outcome::Cancelled) && found.Error.isEmpty())
    fuzz::fault("cddb: a failed query says nothing");
  static const QRegularExpression discId(QStringLiteral("^[0-9a-fA-F]{8}$"));
  for (const platform::CddbMatch& match : found.Matches)
    if (match.Category.isEmpty() || !discId.match(match.DiscId).hasMatch())
      fuzz::fault("cddb: a match without category or disc id");

  platform::CddbMatch match{QStringLiteral("rock"), QStringLiteral("0a0b0c0d"), QString()};
  if (!found.Matches.isEmpty()) match = found.Matches.first();
  platform::CddbDisc disc;
  QString error;
  if (!client.read(match, disc, error)) {
    if (error.isEmpty()) fuzz::fault("cddb: a failed read says nothing");
    return 0;
  }
  if (disc.DiscId.isEmpty()) fuzz::fault("cddb: a read disc has no id");
  if (disc.VariousArtists && disc.TrackArtists.size() != disc.TrackTitles.size())
    fuzz::fault("cddb: track artists and titles of a various-artists disc differ in number");
  if (disc.TrackExtended.size() != disc.TrackTitles.size()) fuzz::fault("cddb: track notes and titles differ in number");
  return 0;
}
