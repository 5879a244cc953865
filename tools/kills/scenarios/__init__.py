"""Every kill scenario, by feature. A feature's scenarios live in its own module here, which lists them in its
SCENARIOS."""

from scenarios import (cloud, competitions, crosspromotion, devices, feature_maps, friends, meta, offers, play, shop,
                       support, tournament)

SCENARIOS = [scenario for feature in (play, shop, offers, cloud, crosspromotion, meta, tournament, feature_maps,
                                      competitions, support, friends, devices) for scenario in feature.SCENARIOS]
