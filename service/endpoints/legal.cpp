/*
 * Serves two fixed HTML pages by setting a title and a body into one shared template. Both
 * handlers ignore the request, so everyone gets the same text, built anew for each call.
 */
#include <fmt/format.h>

#include "service/endpoints/endpoints.h"

// The terms of service and the privacy policy that the consent screens link to. They say what this copy of the game
// really keeps and sends: everything stays on this machine.
namespace tobrin::service {
namespace {

// This is a format string: the doubled braces of the style rules come out as single ones, while
// {title} and {body} are filled in. A single brace added to the styles would be read as a
// placeholder and make the formatting throw.
constexpr std::string_view kPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Tobrin Nomwick: {title}</title>
<style>body{{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;color:#6B3A26;background:#FFF4DA}}
h1{{color:#17949F}}</style></head>
<body><h1>{title}</h1>{body}</body></html>
)";

// The body goes in as an argument, not as part of the format string, so braces in it would need no
// doubling.
constexpr std::string_view kTerms = R"(<p>Tobrin Nomwick is a puzzle game that you may play for free.</p>
<p>Coins, lives and boosters are part of the game and have no value outside it. Nothing in this copy of the game
costs real money: the store, the ad network and the sign-in services are stand-ins that run on your own computer.</p>
<p>Your progress is kept on this computer. If you delete the game's data folder, it is gone.</p>
<p>The game comes as it is. Play fair, and have fun.</p>)";

// Nothing checks these statements against the program. Whoever makes the game or its service keep,
// send or read something more has to change this text by hand.
constexpr std::string_view kPrivacy = R"(<p>This copy of the game sends nothing to anybody. Everything it keeps stays on
this computer.</p>
<h2>What the game keeps</h2>
<ul><li>Your save game: levels reached, coins, lives, boosters and settings.</li>
<li>Your answers to the consent and age questions, on this device only.</li>
<li>Play events (levels started and finished, purchases, ads watched) and crash reports, for the game's own
statistics.</li></ul>
<h2>Where it goes</h2>
<p>Save games, events and crash reports go to the game's local service, which runs on this computer and answers only
on its loopback address (127.0.0.1). The ad network, the store and attribution are stand-ins on this computer too. No
advertising identifier, location or contact list is read or sent.</p>
<h2>Friends</h2>
<p>The social network that you can sign in with is a stand-in: no social network is asked. Its two accounts, Robin
Tidewell and Kit Marram, and their friends Marina Seastrom, Ollie Kelpford, Nell Brinewick, Pim Saltmarsh, Wren Puffling
and Gus Tidepool are made up; they live in the local service, with their pictures, levels and the lives and keys that
they send. Their addresses end in ".invalid" and reach nobody.</p>
<h2>Removing it</h2>
<p>Delete the game's data folder to remove everything it has kept.</p>)";

// fmt::runtime puts off the check of the template until a page is asked for, so a wrong
// placeholder shows up only then, as an exception. Title and body are inserted without escaping
// and must be ready HTML.
Response Page(std::string_view title, std::string_view body) {
  return {.contentType = "text/html; charset=utf-8",
          .body = fmt::format(fmt::runtime(kPage), fmt::arg("title", title), fmt::arg("body", body))};
}

}  // namespace

void AddLegalEndpoints(Service& service) {
  service.Route("GET", "/legal/tos.html", [](const Request&) { return Page("Terms of Service", kTerms); });
  service.Route("GET", "/legal/privacy.html", [](const Request&) { return Page("Privacy Policy", kPrivacy); });
}

}  // namespace tobrin::service
