{"User Entries":[
 {"raffleId":"JERSEY-07","winner":0,"message":"Your second scan for JERSEY-07 is still being checked.","description":"A signed Manila Thunder jersey"},
 {"raffleId":"JERSEY-07","winner":1,"message":"","description":"A signed Manila Thunder jersey"},
 {"raffleId":"MEETUP-03","winner":0,"message":"","description":"Meet the Cebu Sharks after practice"},
 {"raffleId":"FINALS-G5","winner":0,"message":"The draw for Game 5 is on May 9. Good luck!","description":"Courtside seats for Game 5"}
]}
