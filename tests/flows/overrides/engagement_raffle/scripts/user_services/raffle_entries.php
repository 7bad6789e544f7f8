{"User Entries":[
 {"raffleId":"FINALS-G5","winner":0,"message":"The draw for Game 5 is on May 9. Good luck!","description":"Courtside seats for Game 5"},
 {"raffleId":"JERSEY-07","winner":1,"message":"","description":"A signed Manila Thunder jersey. Claim it at the Velto Arena box office."},
 {"raffleId":"MEETUP-03","winner":0,"message":"","description":"Meet the Cebu Sharks after practice"},
 {"raffleId":"SEMIS-PASS","winner":1,"message":"Winners are announced after the series.","description":"A pass to every semifinal home game"},
 {"raffleId":null,"winner":null}
]}
